#include "common/DiskSync.h"

#include <QFile>

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace DiskSync {

namespace {

std::atomic<bool> g_syncing{true};

} // namespace

struct ScopedCount::State
{
    mutable QMutex mutex;
    int files = 0;
    QStringList folders;
};

namespace {

std::atomic<ScopedCount::State *> g_count{nullptr};

bool flush(int fd)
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

} // namespace

bool syncFile(int fd)
{
    if (ScopedCount::State *count = g_count.load()) {
        const QMutexLocker lock(&count->mutex);
        ++count->files;
    }
    return flush(fd);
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
    const bool ok = flush(fd);
    return ::close(fd) == 0 && ok;
}

bool syncFolder(const QString &folder)
{
    if (ScopedCount::State *count = g_count.load()) {
        const QMutexLocker lock(&count->mutex);
        count->folders << folder;
    }
    return syncPath(folder.isEmpty() ? QStringLiteral(".") : folder);
}

ScopedOff::ScopedOff() : m_previous(g_syncing.exchange(false))
{
}

ScopedOff::~ScopedOff()
{
    g_syncing.store(m_previous);
}

ScopedCount::ScopedCount() : m_state(new State)
{
    g_count.store(m_state);
}

ScopedCount::~ScopedCount()
{
    g_count.store(nullptr);
    delete m_state;
}

int ScopedCount::files() const
{
    const QMutexLocker lock(&m_state->mutex);
    return m_state->files;
}

QStringList ScopedCount::folders() const
{
    const QMutexLocker lock(&m_state->mutex);
    return m_state->folders;
}

} // namespace DiskSync
