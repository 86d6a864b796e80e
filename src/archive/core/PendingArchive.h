#pragma once

#include "archive/core/MeasArchive.h"
#include "common/Outcome.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Measurement files written while the archive could not be reached: their
// entries are made later. The list is a small text file (one path a line)
// beside the settings file, so it survives the end of the program.
class PendingArchive
{
public:
    static constexpr const char *kFileName = "Messarchiv_ausstehend.txt";

    // The list at `listPath`; the program folder's list when empty.
    explicit PendingArchive(const QString &listPath = QString());
    const QString &listPath() const { return m_listPath; }

    // The files waiting, oldest first (none when there is no list).
    QStringList entries() const;
    // Puts a file on the list (once).
    Status enqueue(const QString &path);

    // What adding a file that was just written did.
    struct Added
    {
        bool queued = false;          // the archive could not take it: it waits on the list
        Failure why;                  // when queued: the archive's failure
        ArchiveAdded added;           // otherwise: what the archive did
    };
    // Adds the file to `archive`, or queues it when the archive is not there
    // (null: it could not be opened) or fails. A file that cannot be read is
    // a failure of its own and is not queued.
    Outcome<Added> addOrQueue(MeasArchive *archive, const QString &path);

    struct Retried
    {
        qint64 added = 0;
        qint64 alreadyIn = 0;
        QVector<Failure> gone;       // the file is no longer there: taken off the list
        QVector<Failure> unreadable; // cannot be read now (a share not mounted yet): it stays
        qint64 remaining = 0;        // still waiting, the unreadable ones included
        std::optional<Failure> stopped; // the archive failed: that file and the rest wait
    };
    // Adds the waiting files; those done leave the list, and so do those
    // whose file is gone (its folder is there, the file is not). A file that
    // cannot be read now stays. Stops at the first failure of the archive,
    // keeping that file and the rest. Files put on the list meanwhile (by
    // another window's work) stay on it.
    Outcome<Retried> retry(MeasArchive &archive);

private:
    Status write(const QStringList &entries) const;
    QStringList read() const;

    QString m_listPath;
};
