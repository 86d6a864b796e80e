#pragma once

#include "archive/core/ArchiveLocation.h"
#include "archive/core/MeasArchive.h"
#include "archive/core/PendingArchive.h"
#include "common/Outcome.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The program's way to its archive: opened when first needed and kept open,
// the server's password held in memory only, the list of files still to be
// added, and whether the user has been told that the archive could not take
// them. Asks nobody itself: a server that wants a password is answered by
// the question passed in.
class ArchiveConnection
{
public:
    // Asks for the password of `where`; nothing: the user declined.
    using PasswordQuestion = std::function<std::optional<QString>(const ArchiveLocation &where, const Failure &why)>;

    explicit ArchiveConnection(ArchiveLocation where, QString planFolder = QString(), QString pendingList = QString());
    ~ArchiveConnection();

    // Another archive: the open one is closed; the password is kept only for
    // the same server, database and user.
    void setLocation(const ArchiveLocation &where);
    const ArchiveLocation &location() const { return m_where; }

    // The open archive, opened now when it is not. A server that wants a
    // password asks `ask` (once per call; after a declined question or a
    // wrong password it is not asked again until `allowPasswordQuestion`).
    Outcome<MeasArchive *> archive(const PasswordQuestion &ask = {});
    MeasArchive *openArchive() const { return m_archive.get(); }
    void close();
    void allowPasswordQuestion() { m_declined = false; }

    PendingArchive &pending() { return m_pending; }

    // What adding files just written did.
    struct Added
    {
        qint64 added = 0;
        qint64 alreadyIn = 0;
        qint64 queued = 0;           // wait on the list for the archive
        QVector<Failure> unreadable; // could not be read as measurement files (not told)
        QString notice;              // to tell the user; empty when nothing to tell or told before
    };
    // Adds the files, or puts them on the list when the archive cannot take
    // them. The files themselves are never touched. That the archive could
    // not take them is told once, until it took a file again.
    Added addWritten(const QStringList &paths, const PasswordQuestion &ask = {});

    // Adds the files waiting on the list; nothing to do when the list is
    // empty (the archive is then not even opened).
    Outcome<PendingArchive::Retried> retryPending(const PasswordQuestion &ask = {});

    // A failure of a server that wants a password (none given, none in
    // ~/.pgpass, or a wrong one).
    static bool wantsPassword(const Failure &failure);
    // A damaged SQLite file, which can be rebuilt from the folders.
    static bool isDamage(const ArchiveLocation &where, const Failure &failure);

    static QString notTakenNotice(qint64 queued, const Failure &why);

private:
    ArchiveLocation m_where;
    QString m_planFolder;
    PendingArchive m_pending;
    std::unique_ptr<MeasArchive> m_archive;
    bool m_declined = false;
    bool m_told = false;
};
