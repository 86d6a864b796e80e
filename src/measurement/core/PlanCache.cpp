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

// The plans found in this thread's run, when one is on.
struct RunPlans
{
    bool on = false;
    QHash<QString, std::shared_ptr<const MeasPlan>> found;
    // The plan asked for last: a day's files mostly name one plan, and
    // comparing two names costs less than making a path and hashing it.
    QString lastFolder;
    QString lastName;
    std::shared_ptr<const MeasPlan> lastPlan;
};

RunPlans &runPlans()
{
    thread_local RunPlans plans;
    return plans;
}

} // namespace

namespace PlanCache {

Run::Run()
{
    RunPlans &plans = runPlans();
    m_outermost = !plans.on;
    plans.on = true;
}

Run::~Run()
{
    if (m_outermost) {
        RunPlans &plans = runPlans();
        plans.on = false;
        plans.found.clear();
        plans.lastFolder.clear();
        plans.lastName.clear();
        plans.lastPlan.reset();
    }
}

std::shared_ptr<const MeasPlan> find(const QString &planName, const QString &folder)
{
    RunPlans &run = runPlans();
    if (run.on && !run.lastName.isEmpty() && planName == run.lastName && folder == run.lastFolder) {
        return run.lastPlan;
    }
    const QString path = folder + planName;
    const auto remember = [&](const std::shared_ptr<const MeasPlan> &plan) {
        run.lastFolder = folder;
        run.lastName = planName;
        run.lastPlan = plan;
        return plan;
    };
    if (run.on) {
        const auto it = run.found.constFind(path);
        if (it != run.found.cend()) {
            return remember(*it);
        }
    }
    const auto inRun = [&](std::shared_ptr<const MeasPlan> plan) {
        if (run.on) {
            run.found.insert(path, plan);
            remember(plan);
        }
        return plan;
    };
    const std::optional<Stamp> stamp = stampOf(path);
    if (!stamp) {
        return inRun(nullptr);
    }
    {
        QMutexLocker locked(&lock());
        const auto it = entries().constFind(path);
        if (it != entries().cend() && it->stamp == *stamp) {
            return inRun(it->plan);
        }
    }
    // Read outside the lock: another thread may read the same plan at the
    // same time, which costs a read and nothing else.
    Outcome<GridTextFile::Content> found = TKE::findChannelPlan(planName, folder);
    if (!found) {
        return inRun(nullptr);
    }
    ++prepared();
    auto plan = MeasPlan::Shared(std::move(found->rows));
    QMutexLocker locked(&lock());
    if (entries().size() >= kMostPlans) {
        entries().clear();
    }
    entries().insert(path, Entry{*stamp, plan});
    locked.unlock();
    return inRun(plan);
}

long long preparedCount()
{
    return prepared();
}

} // namespace PlanCache
