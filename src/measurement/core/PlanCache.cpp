#include "measurement/core/PlanCache.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GridTextFile.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <optional>

#include <sys/stat.h>

namespace {

// What tells a plan file changed: its time of change, size and inode.
struct Stamp
{
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    qint64 size = -1;
    quint64 inode = 0;
    bool operator==(const Stamp &) const = default;
};

std::optional<Stamp> stampOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return Stamp{qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec), qint64(st.st_size), quint64(st.st_ino)};
}

struct Entry
{
    Stamp stamp;
    std::shared_ptr<const MeasPlan> plan;
};

// A run meets a handful of plans; the bound only keeps a long run of
// changing plan files from growing without end.
constexpr qsizetype kMostPlans = 32;

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> cache;
    return cache;
}

std::atomic<long long> &prepared()
{
    static std::atomic<long long> count{0};
    return count;
}

} // namespace

namespace PlanCache {

std::shared_ptr<const MeasPlan> find(const QString &planName, const QString &folder)
{
    const QString path = folder + planName;
    const std::optional<Stamp> stamp = stampOf(path);
    if (!stamp) {
        return nullptr;
    }
    {
        QMutexLocker locked(&lock());
        const auto it = entries().constFind(path);
        if (it != entries().cend() && it->stamp == *stamp) {
            return it->plan;
        }
    }
    // Read outside the lock: another thread may read the same plan at the
    // same time, which costs a read and nothing else.
    Outcome<GridTextFile::Content> found = TKE::findChannelPlan(planName, folder);
    if (!found) {
        return nullptr;
    }
    ++prepared();
    auto plan = MeasPlan::Shared(std::move(found->rows));
    QMutexLocker locked(&lock());
    if (entries().size() >= kMostPlans) {
        entries().clear();
    }
    entries().insert(path, Entry{*stamp, plan});
    return plan;
}

long long preparedCount()
{
    return prepared();
}

} // namespace PlanCache
