/*
 * Wraps fsync and syncfs behind one process-wide switch and one counter. Every sync returns true
 * without touching the device while g_syncing is off. Any sync that does reach the system adds to
 * g_counted, but only while at least one ScopedCount exists.
 */
#include "common/DiskSync.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace DiskSync {

namespace {

std::atomic<bool> g_syncing{true};
std::atomic<int> g_counted{0};
std::atomic<int> g_counters{0};

void counted()
{
    if (g_counters.load()) {
        ++g_counted;
    }
}

} // namespace

bool syncFile(int fd)
{
    if (!g_syncing.load()) {
        return true;
    }
    counted();
    int r;
    // fsync is retried when a signal interrupts it, so an EINTR is not reported as a failed write.
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    // A file system that cannot sync this kind of file has nothing to flush.
    return r == 0 || errno == EINVAL || errno == EROFS;
}

bool syncFileSystem(int fd)
{
    if (!g_syncing.load()) {
        return true;
    }
    counted();
    return ::syncfs(fd) == 0;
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
    // An empty folder stands for the current folder.
    return syncPath(folder.isEmpty() ? QStringLiteral(".") : folder);
}

ScopedOff::ScopedOff() : m_previous(g_syncing.exchange(false))
{
}

ScopedOff::~ScopedOff()
{
    g_syncing.store(m_previous);
}

ScopedCount::ScopedCount()
{
    // Only the outermost counter resets the tally, so nested counters share one count.
    if (g_counters++ == 0) {
        g_counted = 0;
    }
}

ScopedCount::~ScopedCount()
{
    --g_counters;
}

int ScopedCount::syncs() const
{
    return g_counted.load();
}

} // namespace DiskSync
