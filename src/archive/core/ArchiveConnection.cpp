#include "archive/core/ArchiveConnection.h"

#include "archive/core/ArchiveSql.h"

ArchiveConnection::ArchiveConnection(ArchiveLocation where, QString planFolder, QString pendingList)
    : m_where(std::move(where)), m_planFolder(std::move(planFolder)), m_pending(pendingList)
{
}

ArchiveConnection::~ArchiveConnection() = default;

void ArchiveConnection::setLocation(const ArchiveLocation &where)
{
    const bool sameServer = where.engine == m_where.engine && where.host == m_where.host && where.port == m_where.port
                            && where.database == m_where.database && where.user == m_where.user;
    const QString password = sameServer && where.password.isEmpty() ? m_where.password : where.password;
    close();
    m_where = where;
    m_where.password = password;
    m_declined = false;
}

void ArchiveConnection::close()
{
    m_archive.reset();
}

Outcome<MeasArchive *> ArchiveConnection::archive(const PasswordQuestion &ask)
{
    if (m_archive) {
        return m_archive.get();
    }
    auto opened = MeasArchive::open(m_where, m_planFolder);
    if (!opened && !m_where.isSqlite() && ask && !m_declined && wantsPassword(opened.failure())) {
        const std::optional<QString> password = ask(m_where, opened.failure());
        if (!password) {
            m_declined = true;
            return opened.failure();
        }
        ArchiveLocation with = m_where;
        with.password = *password;
        opened = MeasArchive::open(with, m_planFolder);
        if (opened) {
            m_where.password = *password;
        } else {
            // A wrong password is asked for again only when the user says so.
            m_declined = true;
        }
    }
    if (!opened) {
        return opened.failure();
    }
    m_archive = std::move(*opened);
    return m_archive.get();
}

ArchiveConnection::Added ArchiveConnection::addWritten(const QStringList &paths, const PasswordQuestion &ask)
{
    Added result;
    if (paths.isEmpty()) {
        return result;
    }
    const Outcome<MeasArchive *> open = archive(ask);
    std::optional<Failure> notTaken;
    if (!open) {
        notTaken = open.failure();
    }
    for (const QString &path : paths) {
        // After one failure of the archive the rest wait too: no wait for a
        // server that is gone for each file.
        MeasArchive *target = notTaken ? nullptr : *open;
        const Outcome<PendingArchive::Added> added = m_pending.addOrQueue(target, path);
        if (!added) {
            if (added.failure().path == path) {
                result.unreadable << added.failure();
            } else {
                // The list itself could not be written: say so, it is the
                // only trace of the file.
                result.notice += added.failure().text + QLatin1Char('\n');
            }
            continue;
        }
        if (added->queued) {
            ++result.queued;
            if (!notTaken) {
                notTaken = added->why;
            }
        } else if (added->added.added) {
            ++result.added;
        } else {
            ++result.alreadyIn;
        }
    }
    if (notTaken) {
        if (!m_told) {
            result.notice += notTakenNotice(result.queued, *notTaken);
            m_told = true;
        }
        // The connection may be gone for good: the next use opens it anew.
        close();
    } else if (result.added + result.alreadyIn > 0) {
        m_told = false;
    }
    // Files that are no measurement the archive can hold (an order never
    // measured, a cut file) stay on the disk; the page that wrote them has
    // said what it had to say about them.
    result.notice = result.notice.trimmed();
    return result;
}

Outcome<PendingArchive::Retried> ArchiveConnection::retryPending(const PasswordQuestion &ask)
{
    if (m_pending.entries().isEmpty()) {
        return PendingArchive::Retried{};
    }
    const Outcome<MeasArchive *> open = archive(ask);
    if (!open) {
        return open.failure();
    }
    Outcome<PendingArchive::Retried> retried = m_pending.retry(**open);
    if (retried && retried->added + retried->alreadyIn > 0) {
        m_told = false;
    }
    return retried;
}

bool ArchiveConnection::wantsPassword(const Failure &failure)
{
    // libpq: "fe_sendauth: no password supplied", "password authentication
    // failed", in German "kein Passwort angegeben", "Passwort-Authentifizierung".
    return failure.text.contains(QLatin1String("passwor"), Qt::CaseInsensitive);
}

bool ArchiveConnection::isDamage(const ArchiveLocation &where, const Failure &failure)
{
    return where.isSqlite() && failure.text == ArchiveSql::damagedText(where.describe());
}

QString ArchiveConnection::notTakenNotice(qint64 queued, const Failure &why)
{
    return QStringLiteral("Die Messwertdateien wurden gespeichert, konnten aber nicht ins Messarchiv aufgenommen werden:\n")
           + why.text + QStringLiteral("\n%1 Datei(en) werden aufgenommen, sobald das Messarchiv wieder erreichbar ist.")
                            .arg(queued);
}
