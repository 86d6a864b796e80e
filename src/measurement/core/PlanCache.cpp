#include "measurement/core/PlanCache.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GridTextFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

struct Entry
{
    QDateTime modified;
    qint64 size = -1;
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
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    {
        QMutexLocker locked(&lock());
        const auto it = entries().constFind(path);
        if (it != entries().cend() && it->modified == modified && it->size == size) {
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
    entries().insert(path, Entry{modified, size, plan});
    return plan;
}

long long preparedCount()
{
    return prepared();
}

} // namespace PlanCache
