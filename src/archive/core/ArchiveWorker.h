#pragma once

#include "archive/core/ArchiveConnection.h"
#include "archive/core/ArchiveLocation.h"

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class QThread;

// One piece of work given to the archive, as its caller and the worker see
// it: the caller may stop waiting for it; the worker says when it started
// and ended.
class ArchiveCall
{
public:
    // The caller no longer wants the result (any thread may ask: work that
    // goes in steps stops between them).
    bool cancelled() const { return m_cancelled.load(); }
    void cancel() { m_cancelled.store(true); }
    // The worker runs it now.
    bool running() const { return m_started.load() && !m_ended.load(); }
    bool started() const { return m_started.load(); }
    void setStarted() { m_started.store(true); }
    void setEnded() { m_ended.store(true); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ended{false};
};

// A thread of its own with a connection of its own to one archive: the jobs
// given to it run there one after the other, never on the thread that gives
// them, so that a server that does not answer holds up nobody but this
// worker. The connection is made, used and closed in the worker's thread.
class ArchiveWorker
{
public:
    using Job = std::function<void(ArchiveConnection &)>;

    ArchiveWorker(const ArchiveLocation &where, const QString &planFolder, const QString &pendingList);
    // Drops the jobs not started and waits for the one running.
    ~ArchiveWorker();
    ArchiveWorker(const ArchiveWorker &) = delete;
    ArchiveWorker &operator=(const ArchiveWorker &) = delete;

    const ArchiveLocation &location() const { return m_where; }

    // Queues a job; false when the worker takes no more.
    bool post(Job job);
    // Takes no more jobs: those not started are handed back (for another
    // worker), the thread ends after the one running.
    std::deque<Job> retire();
    // Takes no more jobs; the thread ends when the queued ones are done.
    void finishQueued();
    // A job runs now.
    bool busy() const { return m_busy.load(); }
    // The thread has ended.
    bool finished() const;
    void wait();

private:
    void run();

    const ArchiveLocation m_where;
    const QString m_planFolder;
    const QString m_pendingList;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<Job> m_jobs;
    bool m_closing = false;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_busy{false};
    std::unique_ptr<QThread> m_thread;
};
