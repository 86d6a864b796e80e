/*
 * Keeps one archive open for a worker, opening it lazily, and routes newly written files either
 * into it or onto the pending list. archive() opens the archive on demand and keeps it open.
 * addWritten and retryPending use it and call close() after the archive refuses files or stops, so
 * the next call opens it anew.
 */
#include "archive/core/ArchiveConnection.h"

#include "archive/core/ArchiveSql.h"

ArchiveConnection::ArchiveConnection(ArchiveLocation where, QString planFolder, QString pendingList)
    : m_where(std::move(where)), m_planFolder(std::move(planFolder)), m_pending(pendingList)
{
}

ArchiveConnection::~ArchiveConnection() = default;

void ArchiveConnection::close()
{
    // Dropping the pointer closes the archive; the next archive() call opens it again.
    m_archive.reset();
}

Outcome<MeasArchive *> ArchiveConnection::archive()
{
    if (m_archive) {
        return m_archive.get();
    }
    // On failure m_archive stays empty, so nothing of the failure is kept.
    auto opened = MeasArchive::open(m_where, m_planFolder);
    if (!opened) {
        return opened.failure();
    }
    m_archive = std::move(*opened);
    return m_archive.get();
}

ArchiveConnection::Added ArchiveConnection::addWritten(const QStringList &paths)
{
    Added result;
    if (paths.isEmpty()) {
        return result;
    }
    // An open that fails does not end the call: every file then goes to the list with a null
    // target.
    const Outcome<MeasArchive *> open = archive();
    if (!open) {
        result.notTaken = open.failure();
    }
    for (const QString &path : paths) {
        // After one failure of the archive the rest wait too: no wait for a
        // server that is gone for each file.
        MeasArchive *target = result.notTaken ? nullptr : *open;
        const Outcome<PendingArchive::Added> added = m_pending.addOrQueue(target, path);
        if (!added) {
            (added.failure().path == path ? result.unreadable : result.listFailures) << added.failure();
            continue;
        }
        if (added->queued) {
            ++result.queued;
            if (!result.notTaken) {
                // The first reason is kept. From here on each later file gets a null target and is
                // queued.
                result.notTaken = added->why;
            }
        } else if (added->added.added) {
            ++result.added;
        } else {
            ++result.alreadyIn;
        }
    }
    if (result.notTaken) {
        // The connection may be gone for good: the next use opens it anew.
        close();
    }
    return result;
}

Outcome<PendingArchive::Retried> ArchiveConnection::retryPending()
{
    // With an empty list the archive is not even opened.
    if (m_pending.entries().isEmpty()) {
        return PendingArchive::Retried{};
    }
    const Outcome<MeasArchive *> open = archive();
    if (!open) {
        return open.failure();
    }
    Outcome<PendingArchive::Retried> retried = m_pending.retry(**open);
    // Closes only when the retry succeeded but stopped part way; a failed retry is returned as it
    // is.
    if (retried && retried->stopped) {
        close();
    }
    return retried;
}

bool ArchiveConnection::isDamage(const ArchiveLocation &where, const Failure &failure)
{
    // Only SQLite locations count; a Damaged problem at any other location gives false.
    return where.isSqlite() && ArchiveSql::problemOf(failure) == ArchiveSql::Problem::Damaged;
}
