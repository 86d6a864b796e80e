#include "office/OfficeLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace OfficeLock {

namespace {

const QString kPrefix = QStringLiteral("lvx-office-");
const QString kNoteName = QStringLiteral("lvx-office.pid");
const QString kSocketsName = QStringLiteral("lvx-office.sockets");
// A folder without a note is left alone this long: its office is being started.
constexpr qint64 kUnnotedGraceSecs = 600;

struct Note
{
    pid_t pid = 0;
    QString pipe;
    pid_t owner = 0; // the program that started the office
};

bool readNote(const QString &profile, Note *note)
{
    QFile f(profile + QLatin1Char('/') + kNoteName);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = f.readAll().split('\n');
    bool ok = false;
    note->pid = lines.value(0).trimmed().toInt(&ok);
    note->pipe = QString::fromUtf8(lines.value(1).trimmed());
    note->owner = lines.value(2).trimmed().toInt();
    return ok && note->pid > 0;
}

bool processRuns(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

// The office's named pipes live in /tmp whatever TMPDIR says.
const QString kPipeFolder = QStringLiteral("/tmp/");
const QString kPipePrefix = QStringLiteral("OSL_PIPE_");

// What lstat says of a path, without following a link at its end.
bool ownEntry(const QString &path, mode_t type)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == type
        && st.st_uid == ::getuid();
}

// A path this program may remove as one of its office's pipes: a socket of
// this user right in /tmp, named as the office names its pipes. The notes
// naming them lie in /tmp too: no name leads through a folder or a link.
bool isOwnPipe(const QString &path)
{
    if (!path.startsWith(kPipeFolder)) {
        return false;
    }
    const QString name = path.mid(kPipeFolder.size());
    return name.startsWith(kPipePrefix) && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
        && ownEntry(path, S_IFSOCK);
}

QString pipeSocketPath(const QString &pipeName)
{
    return kPipeFolder + kPipePrefix + QStringLiteral("%1_%2").arg(::getuid()).arg(pipeName);
}

// Where this program makes its profile folders: in the temporary folder,
// with the program's prefix.
bool isOurProfileName(const QString &path)
{
    const QFileInfo info(path);
    return info.fileName().startsWith(kPrefix) && QDir(info.absolutePath()) == QDir(QDir::tempPath());
}

// A profile folder this program made: so named, and a folder of this user,
// not a link to one.
bool isOurProfile(const QString &path)
{
    return isOurProfileName(path) && ownEntry(QFileInfo(path).absoluteFilePath(), S_IFDIR);
}

} // namespace

QString makeProfileFolder()
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + kPrefix)
        + QByteArray("XXXXXX");
    if (!::mkdtemp(pattern.data())) {
        return QString();
    }
    return QFile::decodeName(pattern);
}

void recordOffice(const QString &profile, pid_t pid, const QString &pipeName)
{
    QFile f(profile + QLatin1Char('/') + kNoteName);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(QByteArray::number(pid) + '\n' + pipeName.toUtf8() + '\n' + QByteArray::number(::getpid())
                + '\n');
    }
}

void recordSockets(const QString &profile, pid_t pid)
{
    // The socket inodes the process holds, then their names in the table
    // of named sockets.
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget().isEmpty() ? QFile::symLinkTarget(fd.absoluteFilePath())
                                                             : fd.symLinkTarget();
        const QString name = QFileInfo(target).fileName();
        if (name.startsWith(QStringLiteral("socket:["))) {
            inodes.insert(name.mid(8, name.size() - 9).toLatin1());
        }
    }
    QFile table(QStringLiteral("/proc/net/unix"));
    if (inodes.isEmpty() || !table.open(QIODevice::ReadOnly)) {
        return;
    }
    QByteArray paths;
    const QByteArray pipePrefix = QByteArrayLiteral("/tmp/OSL_PIPE_");
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && inodes.contains(fields.at(6)) && fields.at(7).startsWith(pipePrefix)) {
            paths += fields.at(7) + '\n';
        }
    }
    QFile note(profile + QLatin1Char('/') + kSocketsName);
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        note.write(paths);
    }
}

bool officeAlive(const QString &profile)
{
    Note note;
    if (!readNote(profile, &note)) {
        return false;
    }
    // While the program that started it runs, the office is its business
    // (its office may also be just starting and not yet show its profile).
    if (note.owner != ::getpid() && processRuns(note.owner)) {
        return true;
    }
    if (!processRuns(note.pid)) {
        return false;
    }
    // The number may since belong to another process.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(note.pid));
    if (!cmdline.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray args = cmdline.readAll();
    return args.contains(QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded).toUtf8());
}

void removeProfile(const QString &profile, const QString &pipeName)
{
    if (!pipeName.isEmpty() && isOwnPipe(pipeSocketPath(pipeName))) {
        QFile::remove(pipeSocketPath(pipeName));
    }
    // Only a folder of this program is read: anyone may put a folder of
    // that name into the temporary folder.
    if (profile.isEmpty() || !isOurProfile(profile)) {
        return;
    }
    QFile sockets(profile + QLatin1Char('/') + kSocketsName);
    if (sockets.open(QIODevice::ReadOnly)) {
        for (const QByteArray &path : sockets.readAll().split('\n')) {
            const QString socket = QFile::decodeName(path);
            if (isOwnPipe(socket)) {
                QFile::remove(socket);
            }
        }
    }
    QDir(profile).removeRecursively();
}

int removeStaleProfiles()
{
    int removed = 0;
    const QDir temp(QDir::tempPath());
    const QFileInfoList folders = temp.entryInfoList({kPrefix + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        const QString profile = folder.absoluteFilePath();
        if (!isOurProfile(profile)) {
            continue; // another user's, or a link to somewhere else
        }
        Note note;
        if (readNote(profile, &note)) {
            if (officeAlive(profile)) {
                continue;
            }
        } else if (folder.lastModified().secsTo(QDateTime::currentDateTime()) < kUnnotedGraceSecs) {
            continue;
        }
        removeProfile(profile, note.pipe);
        ++removed;
    }
    return removed;
}

QString lockFilePath(const QString &workbook)
{
    const QFileInfo info(workbook);
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#');
}

QString lockOwnerProfile(const QString &lockFile)
{
    QFile f(lockFile);
    if (!f.open(QIODevice::ReadOnly)) {
        return QString();
    }
    // "name,user,host,time,profile-url;" - the profile is the last field.
    QString content = QString::fromUtf8(f.read(4096)).trimmed();
    if (content.endsWith(QLatin1Char(';'))) {
        content.chop(1);
    }
    const QString url = content.section(QLatin1Char(','), -1);
    const QUrl parsed(url);
    // The office writes its profile as an absolute file URL; anything else
    // names no profile of ours. Qt counts ":..." as absolute (its resources):
    // only a path from the root is a folder on the disk.
    const QString path = parsed.isLocalFile() ? parsed.toLocalFile() : QString();
    if (!path.startsWith(QLatin1Char('/'))) {
        return QString();
    }
    return QDir::cleanPath(path);
}

bool takeOver(const QString &workbook, const QString &ownProfile)
{
    const QString lock = lockFilePath(workbook);
    if (!QFileInfo::exists(lock)) {
        return true;
    }
    const QString owner = lockOwnerProfile(lock);
    if (!owner.isEmpty() && owner == QDir::cleanPath(ownProfile)) {
        return true;
    }
    if (!owner.isEmpty() && isOurProfileName(owner) && !officeAlive(owner)) {
        return QFile::remove(lock);
    }
    return false;
}

void removeOwnLock(const QString &workbook, const QString &profile)
{
    const QString lock = lockFilePath(workbook);
    if (!profile.isEmpty() && QFileInfo::exists(lock)
        && lockOwnerProfile(lock) == QDir::cleanPath(profile)) {
        QFile::remove(lock);
    }
}

} // namespace OfficeLock
