#include "archive/core/ArchiveOpen.h"

#include "archive/core/ArchiveSql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool writable(const QString &path)
{
    // Asked as the program runs (its effective user), as the file system
    // will answer when it is written.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// The archive file's folder, made on first use; a failure when the file
// cannot be where it is named.
Status prepareFolder(const ArchiveLocation &location, const QFileInfo &file)
{
    const QString where = location.describe();
    if (file.isDir()) {
        return Failure::make(Failure::Kind::Refused, where,
                             QStringLiteral("Das Messarchiv ") + where + QStringLiteral(" ist ein Ordner, keine Datei."));
    }
    const QString folder = file.absolutePath();
    if (!file.exists()) {
        if (!QDir().mkpath(folder)) {
            return Failure::make(Failure::Kind::NotWritable, where,
                                 QStringLiteral("Der Ordner ") + folder
                                     + QStringLiteral(" für das Messarchiv konnte nicht angelegt werden."));
        }
        if (!writable(folder)) {
            return Failure::make(Failure::Kind::NotWritable, where,
                                 QStringLiteral("Das Messarchiv ") + where
                                     + QStringLiteral(" kann nicht angelegt werden: Der Ordner ") + folder
                                     + QStringLiteral(" ist schreibgeschützt."));
        }
    }
    return success();
}

// How long a locked archive is waited for, milliseconds: several programs
// may write at once.
constexpr int kLockedWaitMs = 30000;

// The engine says the archive is held by another program (SQLITE_BUSY, its
// extended codes too).
bool held(const QSqlError &error)
{
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    return number && (code & 0xff) == 5;
}

// A new archive is switched to the journal that lets readers go on while a
// program writes. Another program making the same archive at the same moment
// holds it meanwhile, and the engine does not wait for the switch as it
// waits for a locked archive: the switch is tried again, as long as a locked
// archive is waited for, unless the other program has made it meanwhile.
Status switchToWal(QSqlDatabase &d, const ArchiveLocation &location)
{
    QElapsedTimer waited;
    waited.start();
    for (int round = 1;; ++round) {
        QSqlQuery mode(d);
        if (mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next()
            && mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
            return success();
        }
        mode = QSqlQuery();
        QSqlQuery change(d);
        if (change.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            return success();
        }
        const QSqlError error = change.lastError();
        change = QSqlQuery();
        if (!held(error) || waited.elapsed() >= kLockedWaitMs) {
            d.close();
            return ArchiveSql::failed(error, location);
        }
        QThread::msleep(std::min(20 * round, 200));
    }
}

// The engine's own settings, not part of the shared SQL: readers do not
// wait for a writer (the journal mode is switched once, when the archive
// is made, never by a program that only reads), and a commit is on the
// disk when it returns.
Status setPragmas(QSqlDatabase &d, const ArchiveLocation &location, bool readOnly)
{
    if (!readOnly) {
        if (const Status wal = switchToWal(d, location); !wal) {
            return wal;
        }
    }
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
        const QSqlError error = q.lastError();
        q = QSqlQuery();
        d.close();
        return ArchiveSql::failed(error, location);
    }
    return success();
}

} // namespace

namespace ArchiveOpen {

Status sqlite(QSqlDatabase d, const ArchiveLocation &location, bool &readOnly, QSqlError &lastError)
{
    const QString where = location.describe();
    const QFileInfo file(location.file);
    if (const Status ready = prepareFolder(location, file); !ready) {
        return ready;
    }
    const QString folder = file.absolutePath();
    // A file or a folder that cannot be written (a copy on a read-only
    // share): opened for reading, nothing in it or beside it is changed.
    readOnly = file.exists() && (!writable(file.absoluteFilePath()) || !writable(folder));
    const auto opened = [&](const QString &name, const QString &options) {
        d.close();
        d.setDatabaseName(name);
        // Several programs may write at once: a locked archive is waited for.
        d.setConnectOptions(options + QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockedWaitMs));
        if (!d.open()) {
            return false;
        }
        QSqlQuery probe(d);
        const bool read = probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        lastError = probe.lastError();
        return read || ArchiveSql::isDamage(lastError);
    };
    if (readOnly) {
        // A journal that needs a file beside the archive cannot be opened in
        // a folder that cannot be written; then the file is taken as it is.
        if (!opened(location.file, QStringLiteral("QSQLITE_OPEN_READONLY;"))
            && !opened(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=ro&immutable=1"),
                       QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;"))) {
            const QSqlError error = lastError.isValid() ? lastError : d.lastError();
            d.close();
            return ArchiveSql::failed(error, location);
        }
    } else if (!opened(location.file, QString())) {
        const QSqlError error = lastError.isValid() ? lastError : d.lastError();
        d.close();
        return lastError.isValid() ? ArchiveSql::failed(error, location)
                                   : Failure::make(Failure::Kind::NotWritable, where,
                                                   QStringLiteral("Das Messarchiv ") + where
                                                       + QStringLiteral(" konnte nicht geöffnet werden."));
    }
    return setPragmas(d, location, readOnly);
}

Status server(QSqlDatabase d, const ArchiveLocation &location, bool &readOnly, QSqlError &lastError)
{
    d.setHostName(location.host);
    d.setPort(location.port);
    d.setDatabaseName(location.database);
    d.setUserName(location.user);
    d.setPassword(location.password);
    // A peer that went away without a word is noticed by the keepalives.
    d.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
                                       "keepalives_count=3")
                            .arg(ArchiveLocation::connectTimeout()));
    QElapsedTimer took;
    took.start();
    if (!d.open()) {
        lastError = d.lastError();
        d.close();
        return ArchiveSql::notConnected(location, lastError, took.elapsed());
    }
    ArchiveSql::quietServerNotices(d);
    // A login that may only read (a team's reading account, a standby
    // server) opens the archive for reading; what it refuses is said before
    // anything is tried.
    QSqlQuery q(d);
    if (q.exec(QStringLiteral(
            "SELECT NOT pg_is_in_recovery() AND current_setting('transaction_read_only') = 'off' AND "
            "CASE WHEN to_regclass('measurement') IS NULL THEN has_schema_privilege(current_schema(), 'CREATE') "
            "ELSE has_table_privilege('measurement', 'INSERT') END"))
        && q.next()) {
        readOnly = !q.value(0).toBool();
    }
    return success();
}

} // namespace ArchiveOpen
