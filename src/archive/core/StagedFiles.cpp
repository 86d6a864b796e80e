/*
 * Writes a group of files into one folder so that either all appear under their names or none
 * does. Each stage call writes and syncs the bytes into its own temporary file and keeps it;
 * commit then renames them in order and syncs the folder once. Temporary files not yet renamed are
 * deleted with their objects, so leaving early or failing cleans up by itself.
 */
#include "archive/core/StagedFiles.h"

#include "common/DiskSync.h"
#include "common/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

StagedFiles::StagedFiles(const QString &folder) : m_folder(QDir(folder).absolutePath())
{
}

StagedFiles::~StagedFiles() = default; // the temporary files go with their objects

bool StagedFiles::stage(const QString &target, const QByteArray &bytes)
{
    auto temp = std::make_unique<QTemporaryFile>(m_folder + QStringLiteral("/.lvx-staged-XXXXXX"));
    // Any failure drops `temp` here, and its destructor removes the half-written temporary file.
    if (!temp->open() || temp->write(bytes) != bytes.size() || !temp->flush()
        || !DiskSync::syncFile(int(temp->handle()))) {
        return false;
    }
    // A temporary file is the owner's alone; the file it becomes is not.
    if (!temp->setPermissions(SafeFile::newFilePermissions())) {
        return false;
    }
    temp->close();
    if (temp->error() != QFileDevice::NoError) {
        return false;
    }
    m_staged.push_back({std::move(temp), target});
    return true;
}

bool StagedFiles::commit(QString *failedTarget)
{
    QStringList renamed;
    const auto undo = [&] {
        for (const QString &done : std::as_const(renamed)) {
            QFile::remove(done);
        }
    };
    // `failedTarget` is written without a null check, so callers must pass a valid pointer.
    for (Staged &s : m_staged) {
        // rename never replaces: a file that appeared meanwhile stays.
        if (!s.temp->rename(s.target)) {
            undo();
            *failedTarget = s.target;
            return false;
        }
        // After the rename the file carries its final name; without this the temporary object
        // would delete it when destroyed.
        s.temp->setAutoRemove(false);
        renamed << s.target;
    }
    // Nothing staged means nothing to sync, and the result is true.
    if (!m_staged.empty() && !DiskSync::syncFolder(m_folder)) {
        undo();
        *failedTarget = renamed.value(0);
        return false;
    }
    m_staged.clear();
    return true;
}
