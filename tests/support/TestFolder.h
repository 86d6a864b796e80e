#pragma once

#include "common/AppPaths.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A temporary program folder with the standard folders, made for one test.
class TestFolder
{
public:
    TestFolder();

    QString path() const; // with a trailing slash
    QString file(const QString &relative) const { return path() + relative; }
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    // Copies the installed default channel plan into Kanaleinteilung/.
    void installDefaultPlan() const;
    // Copies the handbook (docs/handbuch) and its pictures (docs/screens) into
    // HTMLHelp/, as the build lays them out.
    void installHandbook() const;

private:
    QTemporaryDir m_dir;
    std::optional<AppPaths::ScopedProgramFolder> m_programFolder;
};
