#pragma once

#include "common/AppPaths.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A temporary program folder with the standard folders, made for one test.
// For the pictures of scripts/screens it lies where LVX_SHOT_PROGRAM_FOLDER
// says (a folder as a user has it, "/home/techniker/lvx-mmc"), when that
// folder is not there yet; it is removed again with the test.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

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
    QString m_shotFolder; // the pictures' program folder, when this is it
    std::optional<AppPaths::ScopedProgramFolder> m_programFolder;
};
