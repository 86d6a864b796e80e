#include "office/OfficeLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <signal.h>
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
QString pipeSocketPath(const QString &pipeName)
{
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName);
}

bool isOurProfile(const QString &path)
{
    const QFileInfo info(path);
    return info.fileName().startsWith(kPrefix)
        && QDir(info.absolutePath()) == QDir(QDir::tempPath());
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
    if (!pipeName.isEmpty()) {
        QFile::remove(pipeSocketPath(pipeName));
    }
    QFile sockets(profile + QLatin1Char('/') + kSocketsName);
    if (!profile.isEmpty() && sockets.open(QIODevice::ReadOnly)) {
        const QByteArray pipePrefix = QByteArrayLiteral("/tmp/OSL_PIPE_");
        for (const QByteArray &path : sockets.readAll().split('\n')) {
            if (path.startsWith(pipePrefix) && !path.contains("/..")) {
                QFile::remove(QFile::decodeName(path));
            }
        }
    }
    if (!profile.isEmpty() && isOurProfile(profile)) {
        QDir(profile).removeRecursively();
    }
}

int removeStaleProfiles()
{
    int removed = 0;
    const QDir temp(QDir::tempPath());
    const QFileInfoList folders =
        temp.entryInfoList({kPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
        const QString profile = folder.absoluteFilePath();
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
    if (!parsed.isLocalFile()) {
        return QString();
    }
    return QDir::cleanPath(parsed.toLocalFile());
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
    if (!owner.isEmpty() && isOurProfile(owner) && !officeAlive(owner)) {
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
