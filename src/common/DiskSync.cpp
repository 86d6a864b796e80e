#include "common/DiskSync.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace DiskSync {

namespace {

std::atomic<bool> g_syncing{true};

} // namespace

bool syncFile(int fd)
{
    if (!g_syncing.load()) {
        return true;
    }
    int r;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    // A file system that cannot sync this kind of file has nothing to flush.
    return r == 0 || errno == EINVAL || errno == EROFS;
}

bool syncPath(const QString &path)
{
    if (!g_syncing.load()) {
        return true;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = syncFile(fd);
    return ::close(fd) == 0 && ok;
}

bool syncFolder(const QString &folder)
{
    return syncPath(folder.isEmpty() ? QStringLiteral(".") : folder);
}

ScopedOff::ScopedOff() : m_previous(g_syncing.exchange(false))
{
}

ScopedOff::~ScopedOff()
{
    g_syncing.store(m_previous);
}

} // namespace DiskSync
