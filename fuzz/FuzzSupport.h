#pragma once

// What every fuzz target needs: a prompter that shows nothing (answering file
// dialogs from a queue), a folder to hand the input to the readers, and a
// program folder with the standard folders and the installed default plan.
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

class SilentPrompter : public Prompter
{
public:
    // Questions get `answer` when they offer it, else what closing them gives.
    Button message(const QString &, const QString &, Buttons buttons, Icon) override
    {
        ++shown;
        return answer != NoButton && buttons.testFlag(answer) ? answer : cancelledAnswer(buttons);
    }
    // File dialogs take the next queued path; an empty queue cancels.
    bool runFileDialog(FileDialog &dialog) override
    {
        if (files.isEmpty()) {
            return false;
        }
        dialog.fileName = files.takeFirst();
        dialog.fileNames = {dialog.fileName};
        return true;
    }
    QString chooseFolder(const QString &, const QString &) override { return folder; }

    static SilentPrompter &installed()
    {
        static SilentPrompter prompter;
        static const Prompter::Scoped scoped(&prompter);
        return prompter;
    }

    QStringList files;
    QString folder;
    Button answer = NoButton;
    int shown = 0;
};

// Aborts with the line when a property does not hold, so that the crash
// report says which one.
#define FUZZ_CHECK(condition)                                                                                     \
    do {                                                                                                          \
        if (!(condition)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                     \
            std::abort();                                                                                         \
        }                                                                                                         \
    } while (false)

// A temporary folder for the process; the input is written to one file in it.
class FuzzFolder
{
public:
    FuzzFolder()
    {
        SilentPrompter::installed();
        if (!m_dir.isValid()) {
            std::abort();
        }
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString write(const QString &name, const std::uint8_t *data, std::size_t size) const
    {
        return write(name, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString file = path() + name;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
            std::abort();
        }
        return file;
    }

private:
    QTemporaryDir m_dir;
};

// A program folder of the process: the standard folders with the installed
// default plan, and the program folder pointed at it.
class FuzzProgramFolder : public FuzzFolder
{
public:
    FuzzProgramFolder()
    {
        for (const char *sub : {AppPaths::kChannelPlans, AppPaths::kPointLists, AppPaths::kChannelLists,
                                AppPaths::kFrequencyLists, AppPaths::kMeasData, AppPaths::kRfpImport,
                                AppPaths::kProtocolDesigns, AppPaths::kHelp}) {
            QDir().mkpath(path() + QLatin1String(sub));
        }
        if (!QFile::copy(QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/LVXRS232_Kanaele.dat"),
                         defaultPlan())) {
            std::abort();
        }
        m_programFolder.emplace(path());
    }
    QString defaultPlan() const
    {
        return path() + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/')
               + QLatin1String(AppPaths::kDefaultPlanName);
    }

private:
    std::optional<AppPaths::ScopedProgramFolder> m_programFolder;
};
