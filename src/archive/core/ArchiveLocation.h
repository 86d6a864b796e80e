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
};
