/*
 * Runs the jobs for one archive on a dedicated thread that owns the ArchiveConnection. post
 * appends a job under m_mutex and wakes the thread. run waits on m_wake, takes jobs in order and
 * runs each one outside the lock, with m_busy raised while it runs. Both retire and finishQueued
 * set m_closing. retire also takes the queue away, so the thread ends after the current job;
 * finishQueued leaves the queue for run to drain.
 */
#include "archive/core/ArchiveWorker.h"

#include <QMutexLocker>
#include <QThread>

ArchiveWorker::ArchiveWorker(const ArchiveLocation &where, const QString &planFolder, const QString &pendingList)
    : m_where(where), m_planFolder(planFolder), m_pendingList(pendingList)
{
    // The lambda captures this. The destructor's wait keeps the worker alive until run has
    // returned.
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("lvx-archive"));
    m_thread->start();
}

ArchiveWorker::~ArchiveWorker()
{
    retire();
    // retire drops the unstarted jobs; wait then blocks until the running job, and with it the
    // connection, has finished.
    wait();
}

bool ArchiveWorker::post(Job job)
{
    const QMutexLocker lock(&m_mutex);
    if (m_closing) {
        return false;
    }
    m_jobs.push_back(std::move(job));
    m_wake.wakeOne();
    return true;
}

std::deque<ArchiveWorker::Job> ArchiveWorker::retire()
{
    const QMutexLocker lock(&m_mutex);
    m_closing = true;
    std::deque<Job> left;
    left.swap(m_jobs);
    // One wakeOne is enough: the only waiter is the worker thread.
    m_wake.wakeOne();
    return left;
}

void ArchiveWorker::finishQueued()
{
    const QMutexLocker lock(&m_mutex);
    m_closing = true;
    m_wake.wakeOne();
}

bool ArchiveWorker::finished() const
{
    return m_ended.load();
}

void ArchiveWorker::wait()
{
    m_thread->wait();
}

void ArchiveWorker::run()
{
    {
        // Made and closed in this thread: a database connection belongs to
        // the thread that opened it.
        ArchiveConnection connection(m_where, m_planFolder, m_pendingList);
        for (;;) {
            Job job;
            {
                QMutexLocker lock(&m_mutex);
                while (m_jobs.empty() && !m_closing) {
                    m_wake.wait(&m_mutex);
                }
                // The queue can only be empty here when closing, and then the loop ends. Jobs
                // still queued keep running, which is how finishQueued drains the queue.
                if (m_jobs.empty()) {
                    break;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            m_busy.store(true);
            job(connection);
            m_busy.store(false);
        }
    }
    // Set only after the connection's scope has closed, so finished() being true also means the
    // connection is closed.
    m_ended.store(true);
}
