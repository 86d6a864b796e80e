/*
 * Runs a private PostgreSQL server for tests from the newest installed binaries, in a temporary
 * folder. Under root, the server runs as an unprivileged user who owns that folder. start() runs
 * initdb and then pg_ctl on a free loopback port, and stop(), also called by the destructor, shuts
 * it down immediately. Databases, roles and tablespaces are made through asAdmin(), which opens a
 * short-lived superuser connection per call, so start() must succeed first. shared() starts one
 * server per process on first use and remembers the result.
 */
#include "support/PgServer.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVersionNumber>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// The newest installed server: Debian keeps it below /usr/lib/postgresql/<version>/bin.
QString serverBin()
{
    QString best;
    QVersionNumber bestVersion;
    for (const QString &v : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/") + v + QStringLiteral("/bin/");
        // Versions compare numerically, so 16 beats 9. The returned path ends in a slash, so
        // callers append program names directly; it is empty when no version has both pg_ctl and
        // initdb.
        const QVersionNumber version = QVersionNumber::fromString(v);
        if (QFile::exists(bin + QStringLiteral("pg_ctl")) && QFile::exists(bin + QStringLiteral("initdb"))
            && version > bestVersion) {
            best = bin;
            bestVersion = version;
        }
    }
    return best;
}

// Runs a program (as `user` when given) and waits; its output goes to `log`.
int run(const QString &user, const QStringList &command, const QString &log)
{
    QStringList argv = command;
    if (!user.isEmpty()) {
        argv = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), user, QStringLiteral("--")} + command;
    }
    // All argument bytes are prepared before fork, so the child only redirects and execs. args
    // points into bytes, which must stay alive and unchanged until execvp.
    std::vector<QByteArray> bytes;
    for (const QString &a : argv) {
        bytes.push_back(a.toLocal8Bit());
    }
    std::vector<char *> args;
    for (QByteArray &b : bytes) {
        args.push_back(b.data());
    }
    args.push_back(nullptr);
    const QByteArray logPath = log.toLocal8Bit();
    const pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        // Child: output to the log, no standard input.
        const int out = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) {
            dup2(null, 0);
        }
        execvp(args[0], args.data());
        // Exit code 127 marks a failed exec. The parent returns -1 for a failed fork or a child
        // ended by a signal.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int freePort()
{
    // Binding port 0 on loopback lets the kernel pick a free port. The socket is closed before the
    // server binds, so the port can be taken in between, which is why start() tries up to three
    // ports. The result is 0 on failure.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        return 0;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(s);
    return port;
}

QString tail(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return QString();
    }
    // Only the last 600 bytes are kept, for use in error messages.
    return QString::fromLocal8Bit(f.readAll().right(600)).trimmed();
}

// The shared server is tried once per process, and the reason for a failure is kept for every
// later caller.
std::unique_ptr<PgServer> g_shared;
bool g_sharedTried = false;
QString g_sharedWhy;

} // namespace

PgServer::~PgServer()
{
    stop();
}

bool PgServer::mustRun()
{
    return !qEnvironmentVariableIsEmpty("CI") && geteuid() == 0;
}

bool PgServer::start(QString *why)
{
    m_bin = serverBin();
    if (m_bin.isEmpty()) {
        *why = QStringLiteral("no PostgreSQL server installed (package postgresql)");
        return false;
    }
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString dir = m_dir.path();
    // The first existing user of postgres and nobody is used and handed the folder. When not root,
    // m_runAs stays empty and the programs run directly.
    if (geteuid() == 0) {
        // The server will not run as root: it runs as an unprivileged user
        // that owns the folder.
        for (const char *name : {"postgres", "nobody"}) {
            if (const passwd *pw = getpwnam(name)) {
                m_runAs = QString::fromLatin1(name);
                if (::chown(QFile::encodeName(dir).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                    *why = QStringLiteral("cannot hand the server folder to ") + m_runAs;
                    return false;
                }
                break;
            }
        }
        if (m_runAs.isEmpty()) {
            *why = QStringLiteral("running as root and no unprivileged user to run the server");
            return false;
        }
    }
    const QString log = dir + QStringLiteral("/setup.log");
    const QString data = dir + QStringLiteral("/data");
    // The cluster trusts every local connection and makes user() the superuser. --no-sync and the
    // fsync options below trade durability for speed.
    if (run(m_runAs,
            {m_bin + QStringLiteral("initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"), user(),
             QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
             QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
            log)
        != 0) {
        *why = QStringLiteral("initdb failed: ") + tail(log);
        return false;
    }
    for (int tries = 0; tries < 3 && !m_running; ++tries) {
        m_port = freePort();
        // -k puts the Unix socket into the temporary folder. -w with -t 30 makes pg_ctl return
        // only once the server accepts connections or 30 seconds pass.
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                               "-c full_page_writes=off -c max_connections=50")
                                    .arg(m_port)
                                    .arg(dir);
        m_running = run(m_runAs,
                        {m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-l"),
                         dir + QStringLiteral("/server.log"), QStringLiteral("-o"), options, QStringLiteral("-w"),
                         QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("start")},
                        log)
                    == 0;
    }
    if (!m_running) {
        *why = QStringLiteral("pg_ctl start failed: ") + tail(dir + QStringLiteral("/server.log"));
    }
    return m_running;
}

void PgServer::stop()
{
    if (!m_running) {
        return;
    }
    // Immediate mode skips the checkpoint; the data folder is thrown away with the temporary
    // folder.
    run(m_runAs,
        {m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_dir.path() + QStringLiteral("/data"),
         QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
        m_dir.path() + QStringLiteral("/setup.log"));
    m_running = false;
}

bool PgServer::asAdmin(const QStringList &statements, QString *why, const QString &database)
{
    static int connections = 0;
    // Connection names are global in Qt's SQL module, so each call uses a fresh one.
    const QString connection = QStringLiteral("pgserver-admin-%1").arg(++connections);
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(host());
        db.setPort(m_port);
        db.setDatabaseName(database);
        db.setUserName(user());
        if (!db.open()) {
            *why = QStringLiteral("cannot connect: ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            done = true;
            // Statements run one by one with no transaction opened here. The first failure stops
            // the rest, and the earlier statements stay applied.
            for (const QString &statement : statements) {
                if (!q.exec(statement)) {
                    *why = q.lastError().text();
                    done = false;
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return done;
}

std::optional<ArchiveLocation> PgServer::createDatabase(const QString &name, QString *why)
{
    if (!asAdmin({QStringLiteral("CREATE DATABASE \"%1\"").arg(name)}, why)) {
        return std::nullopt;
    }
    return ArchiveLocation::postgres(host(), m_port, name, user());
}

std::optional<ArchiveLocation> PgServer::createPasswordDatabase(const QString &name, const QString &owner,
                                                                  const QString &password, QString *why)
{
    // The role's connections are checked before the trust of all others:
    // the first matching line of pg_hba.conf decides.
    const QString hbaPath = m_dir.path() + QStringLiteral("/data/pg_hba.conf");
    QFile hba(hbaPath);
    if (!hba.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read ") + hbaPath;
        return std::nullopt;
    }
    // The new line goes first because the first matching pg_hba.conf line decides. The owner's
    // loopback connections thus need a SCRAM password, while every other connection stays trusted.
    const QByteArray rules = "host all " + owner.toUtf8() + " 127.0.0.1/32 scram-sha-256\n" + hba.readAll();
    hba.close();
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) || hba.write(rules) != rules.size()) {
        *why = QStringLiteral("cannot write ") + hbaPath;
        return std::nullopt;
    }
    hba.close();
    // The encryption setting comes first in the same session, so CREATE ROLE stores a SCRAM
    // secret. pg_reload_conf() makes the server reread the changed pg_hba.conf.
    if (!asAdmin({QStringLiteral("SET password_encryption = 'scram-sha-256'"),
                  QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(owner, password),
                  QStringLiteral("CREATE DATABASE \"%1\" OWNER \"%2\"").arg(name, owner),
                  QStringLiteral("SELECT pg_reload_conf()")},
                 why)) {
        return std::nullopt;
    }
    // The server reads its rules again a moment after the signal.
    QThread::msleep(500);
    return ArchiveLocation::postgres(host(), m_port, name, owner);
}

std::optional<ArchiveLocation> PgServer::createReadingLogin(const ArchiveLocation &archive, const QString &role,
                                                             QString *why)
{
    // The role is created from the default database, but the grant must run inside the archive's
    // database. It covers only the tables that exist at that moment.
    if (!asAdmin({QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(role)}, why)
        || !asAdmin({QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO \"%1\"").arg(role)}, why,
                    archive.database)) {
        return std::nullopt;
    }
    ArchiveLocation reading = archive;
    reading.user = role;
    return reading;
}

bool PgServer::moveArchiveTo(const ArchiveLocation &archive, const QString &folder, QString *why)
{
    // The server writes there as the user it runs as.
    if (!m_runAs.isEmpty()) {
        const passwd *pw = getpwnam(m_runAs.toLocal8Bit().constData());
        if (!pw || ::chown(QFile::encodeName(folder).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            *why = QStringLiteral("cannot hand ") + folder + QStringLiteral(" to ") + m_runAs;
            return false;
        }
    }
    // A counter gives each call its own tablespace name. m_space keeps the latest, which
    // dropOnVolume() later removes.
    static int spaces = 0;
    const QString space = QStringLiteral("klein_%1").arg(++spaces);
    m_space = space;
    QStringList moves;
    for (const char *table : {"measurement", "measurement_file", "search_term", "channel_set"}) {
        moves << QStringLiteral("ALTER TABLE %1 SET TABLESPACE %2").arg(QLatin1String(table), space);
    }
    return asAdmin({QStringLiteral("CREATE TABLESPACE %1 LOCATION '%2'").arg(space, folder)}, why)
           && asAdmin(moves, why, archive.database);
}

bool PgServer::dropOnVolume(const ArchiveLocation &archive, QString *why)
{
    // The database goes first, with FORCE closing its sessions, because a tablespace that still
    // holds objects cannot be dropped.
    return asAdmin({QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(archive.database),
                    QStringLiteral("DROP TABLESPACE IF EXISTS %1").arg(m_space)},
                   why);
}

PgServer *PgServer::shared(QString *why)
{
    // Only the first call starts a server; later calls get the same pointer, or null with the same
    // reason.
    if (!g_sharedTried) {
        g_sharedTried = true;
        auto server = std::make_unique<PgServer>();
        if (server->start(&g_sharedWhy)) {
            g_shared = std::move(server);
        }
    }
    *why = g_sharedWhy;
    return g_shared.get();
}
