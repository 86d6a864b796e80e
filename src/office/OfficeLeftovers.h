#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// What an office leaves beside the workbooks it worked on when it dies: its
// temporary files ("lu", its process number, a token, ".tmp") and the lock
// files of the workbooks it held for writing. Only files of this office
// that were not there before it worked in a folder are removed.
class OfficeLeftovers
{
public:
    // Notes which temporary files of the office's kind `folder` holds before
    // the office works in it.
    void noteFolder(const QString &folder);
    // A workbook the office holds for writing: its lock file is ours.
    void noteLocked(const QString &path);
    // Removes the temporary files of the office `pid` (when it is no longer
    // running) and the lock files it made with `profile`.
    void remove(qint64 pid, bool running, const QString &profile) const;
    // The office has ended: nothing is noted any more.
    void clear();

private:
    QStringList m_lockedPaths;
    QHash<QString, QSet<QString>> m_tempFilesBefore;
};
