#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTemporaryFile;

// New files of one folder written whole or not at all, as every file of the
// program is written: each goes into a temporary file beside its target with
// the permissions the umask gives and is synced; only when all are there do
// they take their names (never replacing a file), and the folder is synced
// once. A failure, or the end of the object before `commit`, leaves none of
// them behind.
class StagedFiles
{
public:
    explicit StagedFiles(const QString &folder);
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // Writes `bytes` for `target` (a path in the folder); false when they
    // could not be written whole and synced.
    bool stage(const QString &target, const QByteArray &bytes);
    // Gives every staged file its name and syncs the folder. False, with
    // the target that failed and nothing left behind, when a name was taken
    // meanwhile or the folder could not be synced.
    bool commit(QString *failedTarget);

private:
    struct Staged
    {
        std::unique_ptr<QTemporaryFile> temp;
        QString target;
    };
    QString m_folder;
    std::vector<Staged> m_staged;
};
