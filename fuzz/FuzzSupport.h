#pragma once

// What every fuzz target needs: a prompter that answers nothing and shows
// nothing, and a file to hand the input to the readers.
#include "common/FileDialog.h"
#include "common/Prompter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

class SilentPrompter : public Prompter
{
public:
    Button message(const QString &, const QString &, Buttons, Icon) override { return Ok; }
    bool runFileDialog(FileDialog &) override { return false; }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
};

// A temporary folder for the process; the input is written to one file in it.
class FuzzFolder
{
public:
    FuzzFolder()
    {
        static SilentPrompter prompter;
        static const Prompter::Scoped installed(&prompter);
        if (!m_dir.isValid()) {
            std::abort();
        }
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString write(const QString &name, const std::uint8_t *data, std::size_t size) const
    {
        const QString file = path() + name;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != qint64(size)) {
            std::abort();
        }
        return file;
    }

private:
    QTemporaryDir m_dir;
};
