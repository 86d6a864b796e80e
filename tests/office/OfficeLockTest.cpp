#include "office/OfficeLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace {

// A named socket at `path`, as the office makes its pipes.
bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A process number that no process has now.
pid_t deadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// TMPDIR pointed at a folder of the test while it lives, so that the
// program's profile folders are looked for there alone.
class ScopedTempDir
{
public:
    explicit ScopedTempDir(const QString &dir) : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(dir)); }
    ~ScopedTempDir()
    {
        if (m_old.isEmpty()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", m_old);
        }
    }

private:
    QByteArray m_old;
};

// Files the office's pipes are looked for beside, removed when the test ends.
class PipeFolderEntries
{
public:
    QString add(const QString &name)
    {
        const QString path = QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(name);
        m_paths << path;
        return path;
    }
    ~PipeFolderEntries()
    {
        for (const QString &p : m_paths) {
            QFileInfo(p).isDir() && !QFileInfo(p).isSymLink() ? QDir(p).removeRecursively() : QFile::remove(p);
        }
    }

private:
    QStringList m_paths;
};

} // namespace

// What the notes of a profile name is removed only when it is one of the
// office's pipes: a socket of this user right in /tmp. Anyone can put a
// folder or a link there, and a note into a profile folder that lies in
// /tmp; nothing may lead the program to remove another file through them.
TEST(OfficeLock, RemovesOnlyTheOfficesOwnPipes)
{
    QTemporaryDir temp;
    QTemporaryDir victims;
    ASSERT_TRUE(temp.isValid() && victims.isValid());
    const ScopedTempDir tmpdir(temp.path());
    const QString tag = QFileInfo(temp.path()).fileName();
    PipeFolderEntries entries;

    const QString victim = victims.path() + QStringLiteral("/wichtig.txt");
    writeFile(victim, "daten");
    // A folder and a link beside the pipes, and a plain file named as a pipe.
    const QString folder = entries.add(tag + QStringLiteral("-ordner"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString link = entries.add(tag + QStringLiteral("-link"));
    ASSERT_TRUE(QFile::link(victims.path(), link));
    const QString plain = entries.add(tag + QStringLiteral("-datei"));
    writeFile(plain, "keine Pipe");
    const QString pipe = entries.add(tag + QStringLiteral("-pipe"));
    ASSERT_TRUE(makeSocket(pipe));
    const QString listedPipe = entries.add(tag + QStringLiteral("-gelistet"));
    ASSERT_TRUE(makeSocket(listedPipe));

    const QString profile = OfficeLock::makeProfileFolder();
    ASSERT_FALSE(profile.isEmpty());
    ASSERT_TRUE(profile.startsWith(temp.path()));
    const QString up = QStringLiteral("/..").repeated(QDir::cleanPath(folder).count(QLatin1Char('/')));
    writeFile(profile + QStringLiteral("/lvx-office.sockets"),
              (folder + up + victim + QLatin1Char('\n') + link + QStringLiteral("/wichtig.txt\n") + plain
               + QLatin1Char('\n') + listedPipe + QLatin1Char('\n'))
                  .toUtf8());

    // The pipe name of the note leads through the folder to the victim.
    OfficeLock::removeProfile(profile, tag + QStringLiteral("-ordner") + up + victim);
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo::exists(plain));
    EXPECT_FALSE(QFileInfo::exists(listedPipe)) << "the office's own pipe, listed in its note";
    EXPECT_FALSE(QFileInfo::exists(profile));

    OfficeLock::removeProfile(QString(), tag + QStringLiteral("-pipe"));
    EXPECT_FALSE(QFileInfo::exists(pipe)) << "the office's own pipe, by its name";
}

// A stale profile of this program goes at the next start; a link of that
// name to another folder, however old that folder is, leaves it whole.
TEST(OfficeLock, StaleProfilesAreRemovedButNeverThroughALink)
{
    QTemporaryDir temp;
    QTemporaryDir victims;
    ASSERT_TRUE(temp.isValid() && victims.isValid());
    const ScopedTempDir tmpdir(temp.path());

    const QString victim = victims.path() + QStringLiteral("/wichtig.txt");
    writeFile(victim, "daten");
    const timeval old[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(victims.path()).constData(), old), 0);
    ASSERT_TRUE(QFile::link(victims.path(), temp.path() + QStringLiteral("/lvx-office-link")));

    const QString stale = OfficeLock::makeProfileFolder();
    ASSERT_FALSE(stale.isEmpty());
    writeFile(stale + QStringLiteral("/lvx-office.pid"),
              QByteArray::number(deadPid()) + "\nlvx-pipe\n" + QByteArray::number(deadPid()) + '\n');

    EXPECT_EQ(OfficeLock::removeStaleProfiles(), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(victim));
}

// The profile a lock file names is its last field when that is an absolute
// file URL; whatever else the field holds names none.
TEST(OfficeLock, LockFileNamesAProfileOnlyByAnAbsoluteFileUrl)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lock = dir.path() + QStringLiteral("/.~lock.mappe.xls#");
    const struct
    {
        const char *content;
        const char *profile;
    } cases[] = {
        {",jemand,rechner,12.12.2026 10:00,file:///tmp/lvx-office-abc;", "/tmp/lvx-office-abc"},
        {",j,r,t,file:///tmp/lvx-office-abc/../andere%20x;\n", "/tmp/andere x"},
        {",j,r,t,file:lvx-office-abc;", ""},
        {",j,r,t,file:../lvx-office-abc;", ""},
        {",j,r,t,http://rechner/tmp/lvx-office-abc;", ""},
        {",j,r,t,/tmp/lvx-office-abc;", ""},
        {"file::", ""},
        {",j,r,t,file::/tmp/lvx-office-abc;", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content);
        writeFile(lock, c.content);
        EXPECT_EQ(OfficeLock::lockOwnerProfile(lock), QString::fromUtf8(c.profile));
    }
}
