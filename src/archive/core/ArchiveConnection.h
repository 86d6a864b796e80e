#pragma once

#include "archive/core/ArchiveLocation.h"
#include "archive/core/MeasArchive.h"
#include "archive/core/PendingArchive.h"
#include "common/Outcome.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The way to one archive as a worker keeps it: opened when first needed and
// kept open, and the list of files still to be added. Used by one thread at
// a time (the database connection is that thread's); asks nobody: a server
// that wants a password fails with that, and the caller asks.
class ArchiveConnection
{
public:
    explicit ArchiveConnection(ArchiveLocation where, QString planFolder = QString(), QString pendingList = QString());
    ~ArchiveConnection();
    ArchiveConnection(const ArchiveConnection &) = delete;
    ArchiveConnection &operator=(const ArchiveConnection &) = delete;

    const ArchiveLocation &location() const { return m_where; }

    // The open archive, opened now when it is not (a failure is not kept:
    // the next call tries again).
    Outcome<MeasArchive *> archive();
    MeasArchive *openArchive() const { return m_archive.get(); }
    void close();

    PendingArchive &pending() { return m_pending; }

    // What adding files just written did.
    struct Added
    {
        qint64 added = 0;
        qint64 alreadyIn = 0;
        qint64 queued = 0;              // wait on the list for the archive
        std::optional<Failure> notTaken; // why the archive did not take them
        QVector<Failure> unreadable;    // could not be read as measurement files (the writer has said why)
        QVector<Failure> listFailures;  // the list itself could not be written: the only trace of a file
    };
    // Adds the files, or puts them on the list when the archive cannot take
    // them. The files themselves are never touched.
    Added addWritten(const QStringList &paths);

    // Adds the files waiting on the list; nothing to do when the list is
    // empty (the archive is then not even opened).
    Outcome<PendingArchive::Retried> retryPending();

    // A damaged SQLite file, which can be rebuilt from the folders.
    static bool isDamage(const ArchiveLocation &where, const Failure &failure);

private:
    ArchiveLocation m_where;
    QString m_planFolder;
    PendingArchive m_pending;
    std::unique_ptr<MeasArchive> m_archive;
};
