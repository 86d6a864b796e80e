#pragma once

#include "common/Outcome.h"

#include <QString>

// Where the measurement archive lives: an SQLite file on this PC (the
// default, created on first use) or a database on a PostgreSQL server that a
// team shares. The password is only ever held in memory: empty, libpq takes
// it from the user's ~/.pgpass.
struct ArchiveLocation
{
    enum class Engine { SQLite, PostgreSQL };

    // Below the program folder.
    static constexpr const char *kDefaultFile = "Messdaten/Messarchiv.sqlite";
    static constexpr int kDefaultPort = 5432;

    Engine engine = Engine::SQLite;
    QString file; // SQLite
    QString host; // PostgreSQL
    int port = kDefaultPort;
    QString database;
    QString user;
    QString password;

    static ArchiveLocation sqlite(const QString &file);
    // The program's own archive file below the program folder.
    static ArchiveLocation standard();
    static ArchiveLocation postgres(const QString &host, int port, const QString &database, const QString &user,
                                    const QString &password = QString());

    // "DATEI.sqlite" (any path that is no URL) or
    // "postgresql://[user@]host[:port]/database"; a password in the URL is
    // taken but never shown.
    static Outcome<ArchiveLocation> parse(const QString &text);

    bool isSqlite() const { return engine == Engine::SQLite; }
    // For messages: the file, or "postgresql://user@host:port/database"
    // (never the password).
    QString describe() const;
    // For a page that names its archive: the file, or
    // "user@host/database" (the port only when it is not the standard one).
    QString shortName() const;
    // The same server, database and user (the password aside), or the same file.
    bool sameArchive(const ArchiveLocation &other) const;

    // Seconds a server has to answer a new connection before it counts as
    // not answering (10).
    static int connectTimeout();
    // Another connect timeout while it lives (the tests give a server that
    // never answers up sooner); the server's library takes at least 2 s.
    class ScopedConnectTimeout
    {
    public:
        explicit ScopedConnectTimeout(int seconds);
        ~ScopedConnectTimeout();
        ScopedConnectTimeout(const ScopedConnectTimeout &) = delete;
        ScopedConnectTimeout &operator=(const ScopedConnectTimeout &) = delete;

    private:
        int m_previous;
    };
};
