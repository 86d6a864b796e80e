#pragma once

#include "archive/core/ArchiveLocation.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A private PostgreSQL server for the tests: a cluster made by initdb in a
// temporary folder, started by pg_ctl on a free port of 127.0.0.1, stopped
// and removed at the end. The server refuses to run as root; as root it runs
// as the unprivileged user "postgres" (else "nobody"). Connections are
// trusted, so no password is needed.
class PgServer
{
public:
    PgServer() = default;
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // False with the reason in `why` when the server cannot be started.
    bool start(QString *why);
    void stop();
    bool running() const { return m_running; }
    int port() const { return m_port; }
    static QString host() { return QStringLiteral("127.0.0.1"); }
    static QString user() { return QStringLiteral("lvx"); }

    // A new empty database on the server and how to reach it.
    std::optional<ArchiveLocation> createDatabase(const QString &name, QString *why);
    // A new empty database owned by `owner`, a role that must give
    // `password` to connect (over TCP, scram-sha-256); how to reach it,
    // without the password.
    std::optional<ArchiveLocation> createPasswordDatabase(const QString &name, const QString &owner,
                                                          const QString &password, QString *why);

    // A login `role` that may only read the archive of `archive` (a team's
    // reading account); how to reach the archive as it.
    std::optional<ArchiveLocation> createReadingLogin(const ArchiveLocation &archive, const QString &role, QString *why);
    // Moves the archive tables of `archive` onto a tablespace in `folder`
    // (a small volume: a full disk of the server). The database and its
    // tablespace must be dropped before the volume goes (dropOnVolume):
    // the server writes to its tablespaces at every checkpoint.
    bool moveArchiveTo(const ArchiveLocation &archive, const QString &folder, QString *why);
    bool dropOnVolume(const ArchiveLocation &archive, QString *why);

    // One server for the whole test program, started on first use and
    // stopped when the program ends. Null with the reason when it cannot run.
    static PgServer *shared(QString *why);

    // Tests that need the server skip when it cannot be started, except in
    // CI, where it must run.
    static bool mustRun();

private:
    // Runs the statements as the server's superuser, stopping at the first
    // that fails (its error in `why`).
    bool asAdmin(const QStringList &statements, QString *why, const QString &database = QStringLiteral("postgres"));

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_runAs; // empty: as this user
    QString m_space; // the tablespace of moveArchiveTo
    int m_port = 0;
    bool m_running = false;
};

// In a test body: `server`, the shared server; without one the test skips
// (saying why), except in CI, where it fails.
#define LVX_SHARED_PG_SERVER(server)                                                                            \
    PgServer *server = nullptr;                                                                                  \
    {                                                                                                            \
        QString why_;                                                                                            \
        server = PgServer::shared(&why_);                                                                        \
        if (!server) {                                                                                           \
            if (PgServer::mustRun()) {                                                                           \
                FAIL() << "PostgreSQL server could not be started: " << why_.toStdString();                     \
            }                                                                                                    \
            GTEST_SKIP() << "PostgreSQL server could not be started: " << why_.toStdString();                    \
        }                                                                                                        \
    }
