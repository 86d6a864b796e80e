#include "common/FileBatch.h"

#include "common/DiskSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The longest name a folder entry may have on the file systems in use.
constexpr qsizetype kMaxNameBytes = 255;

// The process's umask, read where reading it changes nothing: setting it to
// learn it would give files other threads create meanwhile the wrong mode.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return mode_t(mask);
                }
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The mode a new file gets: read and write for everyone the umask lets
// through (`umask` read once per batch: a few hundred reads of /proc cost
// more than the files).
mode_t newFileMode(std::optional<mode_t> &umask)
{
    if (!umask) {
        umask = currentUmask();
    }
    return 0666 & ~*umask;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Moves a complete temporary file to its name without replacing anything
// there, also a file that appeared meanwhile.
bool moveWithoutReplacing(const QByteArray &temp, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false; // EEXIST: someone else's file is there now
    }
    // A file system without that kind of rename: a hard link never replaces.
    if (::link(temp.constData(), target.constData()) == 0) {
        ::unlink(temp.constData());
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    // No links either (FAT): the best left is to look first.
    struct stat st;
    if (::lstat(target.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(temp.constData(), target.constData()) == 0;
}

// fsync of a file by its name.
int syncByName(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = DiskSync::syncFile(fd) ? 0 : (errno ? errno : EIO);
    ::close(fd);
    return error;
}

} // namespace

FileBatch::~FileBatch()
{
    while (!m_pending.empty()) {
        remove(m_pending.end() - 1);
    }
    closeWatches();
}

void FileBatch::remove(std::vector<Pending>::iterator it)
{
    if (it->fd >= 0) {
        ::close(it->fd);
    }
    ::unlink(it->tempName.constData());
    m_pending.erase(it);
}

std::vector<FileBatch::Pending>::iterator FileBatch::find(const QString &target)
{
    const QString path = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    return std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending &p) { return p.target == path; });
}

std::vector<FileBatch::Pending>::iterator FileBatch::findFd(int fd)
{
    return std::find_if(m_pending.begin(), m_pending.end(), [fd](const Pending &p) { return fd >= 0 && p.fd == fd; });
}

unsigned long FileBatch::watchFileSystem(const QString &folder)
{
    if (const auto known = m_folders.find(folder); known != m_folders.end()) {
        return known->second;
    }
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return 0;
    }
    const unsigned long device = st.st_dev;
    m_folders[folder] = device;
    if (m_fileSystems.count(device)) {
        ::close(fd);
    } else {
        m_fileSystems[device] = fd;
    }
    return device;
}

void FileBatch::closeWatches()
{
    for (const auto &[device, fd] : m_fileSystems) {
        ::close(fd);
    }
    m_fileSystems.clear();
    m_folders.clear();
}

int FileBatch::open(const QString &target, Existing existing)
{
    const QFileInfo info(target);
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const QString folder = info.absolutePath();
    // A file replaced keeps its permissions.
    std::optional<unsigned int> keptMode;
    struct stat old;
    if (::stat(QFile::encodeName(path).constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        if (existing == Existing::Replace && S_ISREG(old.st_mode)) {
            keptMode = old.st_mode & 07777;
        }
    }
    // Beside the target, on the same file system, so that the rename gives
    // it the name in one step; hidden, so that nobody takes it for a file of
    // their own. A name too long for that gets a short one.
    QByteArray temp = QFile::encodeName(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (temp.size() > kMaxNameBytes) {
        temp = QByteArrayLiteral(".lvx-mmc-XXXXXX");
    }
    temp = QFile::encodeName(folder) + '/' + temp;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (auto earlier = find(path); earlier != m_pending.end()) {
        remove(earlier);
    }
    Pending p;
    p.target = path;
    p.tempName = temp;
    p.existing = existing;
    p.fd = fd;
    p.mode = keptMode ? *keptMode : newFileMode(m_umask);
    p.device = watchFileSystem(folder);
    m_pending.push_back(std::move(p));
    return fd;
}

bool FileBatch::close(int fd)
{
    const auto it = findFd(fd);
    if (it == m_pending.end()) {
        errno = EBADF;
        return false;
    }
    ::fchmod(fd, it->mode);
    it->fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        remove(it);
        errno = error;
        return false;
    }
    it->complete = true;
    return true;
}

void FileBatch::drop(int fd)
{
    const auto it = findFd(fd);
    if (it != m_pending.end()) {
        remove(it);
    }
}

bool FileBatch::add(const QString &target, const QByteArray &bytes, Existing existing, int *error)
{
    const int fd = open(target, existing);
    if (fd >= 0 && writeAll(fd, bytes.constData(), bytes.size()) && close(fd)) {
        return true;
    }
    const int why = errno ? errno : EIO;
    drop(fd);
    if (error) {
        *error = why;
    }
    return false;
}

bool FileBatch::holds(const QString &target) const
{
    const QString path = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending &p) { return p.target == path; });
}

qsizetype FileBatch::size() const
{
    return std::count_if(m_pending.begin(), m_pending.end(), [](const Pending &p) { return p.complete; });
}

QVector<FileBatch::Failed> FileBatch::commit()
{
    QVector<Failed> failed;
    // Files still open were never completed: they are no part of the work.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->complete) {
            ++it;
        } else {
            const qsizetype at = it - m_pending.begin();
            remove(it);
            it = m_pending.begin() + at;
        }
    }
    const auto fail = [&](std::vector<Pending>::iterator it, int error) {
        failed << Failed{it->target, error, false};
        const qsizetype at = it - m_pending.begin();
        remove(it);
        return m_pending.begin() + at;
    };

    // 1. On the devices: one sync per file system; a single file alone. A
    // sync that reports an error is followed file by file, to learn which
    // files the device did not take.
    std::map<unsigned long, int> perDevice;
    for (const Pending &p : m_pending) {
        ++perDevice[p.device];
    }
    std::set<unsigned long> syncEach;
    for (const auto &[device, count] : perDevice) {
        const auto watch = m_fileSystems.find(device);
        if (count > 1 && watch != m_fileSystems.end() && DiskSync::syncFileSystem(watch->second)) {
            continue;
        }
        syncEach.insert(device);
    }
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (syncEach.count(it->device)) {
            if (const int error = syncByName(it->tempName)) {
                it = fail(it, error);
                continue;
            }
        }
        ++it;
    }

    // 2. Each under its name.
    std::set<QString> folders;
    std::vector<std::pair<QString, QString>> named; // target, folder
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const QByteArray target = QFile::encodeName(it->target);
        const bool moved = it->existing == Existing::Replace
                               ? ::rename(it->tempName.constData(), target.constData()) == 0
                               : moveWithoutReplacing(it->tempName, target);
        if (!moved) {
            it = fail(it, errno ? errno : EIO);
            continue;
        }
        const QString folder = QFileInfo(it->target).absolutePath();
        folders.insert(folder);
        named.emplace_back(it->target, folder);
        it = m_pending.erase(it);
    }

    // 3. The new entries of each folder, once.
    std::set<QString> unsynced;
    for (const QString &folder : folders) {
        if (!DiskSync::syncFolder(folder)) {
            unsynced.insert(folder);
        }
    }
    for (const auto &[target, folder] : named) {
        if (unsynced.count(folder)) {
            failed << Failed{target, EIO, true};
        }
    }
    closeWatches();
    return failed;
}
