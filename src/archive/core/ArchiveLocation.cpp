/*
 * Creates archive locations for an SQLite file or a PostgreSQL server, parses them from user text,
 * and words them for messages and pages. The connect timeout is one process-wide atomic value:
 * `connectTimeout` reads it, and `ScopedConnectTimeout` swaps in another value for its lifetime
 * and restores the previous one when destroyed.
 */
#include "archive/core/ArchiveLocation.h"

#include "common/AppPaths.h"

#include <QUrl>

#include <atomic>

namespace {
constexpr int kStandardConnectTimeout = 10;
std::atomic<int> g_connectTimeout{kStandardConnectTimeout};
} // namespace

ArchiveLocation ArchiveLocation::sqlite(const QString &file)
{
    ArchiveLocation where;
    where.engine = Engine::SQLite;
    where.file = file;
    return where;
}

ArchiveLocation ArchiveLocation::standard()
{
    // This is the program folder plus the relative `kDefaultFile`, so `programFolder` must end in
    // a separator for the two to form a path.
    return sqlite(AppPaths::programFolder() + QLatin1String(kDefaultFile));
}

ArchiveLocation ArchiveLocation::postgres(const QString &host, int port, const QString &database,
                                          const QString &user, const QString &password)
{
    ArchiveLocation where;
    where.engine = Engine::PostgreSQL;
    where.host = host;
    where.port = port;
    where.database = database;
    where.user = user;
    where.password = password;
    return where;
}

Outcome<ArchiveLocation> ArchiveLocation::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    const bool url = trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
                     || trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
    if (!url) {
        if (trimmed.isEmpty()) {
            // The refusal carries the original text as its path, because text that is not a URL
            // holds no password.
            return Failure::make(Failure::Kind::Refused, text,
                                 QStringLiteral("Es ist keine Archivdatei und kein Archivserver angegeben."));
        }
        return sqlite(trimmed);
    }
    const QUrl u(trimmed, QUrl::StrictMode);
    const QString database = u.path().mid(1);
    // The text may hold a password: it is not repeated.
    const QString refused = QStringLiteral("Die Adresse des Archivservers ist ungültig. Erwartet wird "
                                           "postgresql://BENUTZER@RECHNER:PORT/DATENBANK.");
    if (!u.isValid() || u.host().isEmpty() || database.isEmpty() || database.contains(QLatin1Char('/'))) {
        // The failure gets an empty path rather than `text`, so a password in the URL does not
        // appear in the failure.
        return Failure::make(Failure::Kind::Refused, QString(), refused);
    }
    // If the URL names no port, 5432 is used.
    const int port = u.port(kDefaultPort);
    if (port <= 0 || port > 65535) {
        return Failure::make(Failure::Kind::Refused, QString(), refused);
    }
    return postgres(u.host(), port, database, u.userName(), u.password());
}

QString ArchiveLocation::describe() const
{
    if (isSqlite()) {
        return file;
    }
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty()) {
        text += user + QLatin1Char('@');
    }
    // Unlike `shortName`, this always includes the port, even the standard one.
    return text + host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database;
}

QString ArchiveLocation::shortName() const
{
    if (isSqlite()) {
        return file;
    }
    QString text = user.isEmpty() ? QString() : user + QLatin1Char('@');
    text += host;
    if (port != kDefaultPort) {
        text += QLatin1Char(':') + QString::number(port);
    }
    return text + QLatin1Char('/') + database;
}

bool ArchiveLocation::sameArchive(const ArchiveLocation &other) const
{
    if (engine != other.engine) {
        return false;
    }
    if (isSqlite()) {
        // Files are compared as strings, without resolving paths, so two spellings of the same
        // file count as different archives.
        return file == other.file;
    }
    return host == other.host && port == other.port && database == other.database && user == other.user;
}

int ArchiveLocation::connectTimeout()
{
    return g_connectTimeout.load();
}

ArchiveLocation::ScopedConnectTimeout::ScopedConnectTimeout(int seconds)
    : m_previous(g_connectTimeout.exchange(seconds))
{
}

ArchiveLocation::ScopedConnectTimeout::~ScopedConnectTimeout()
{
    g_connectTimeout.store(m_previous);
}
