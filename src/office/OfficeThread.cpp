#include "office/OfficeThread.h"

#include <chrono>

namespace {

// A call that ends within this time is not waited for visibly.
constexpr auto kQuietWait = std::chrono::milliseconds(30);
// How often the caller's own work runs while a longer call goes on.
constexpr auto kWaitStep = std::chrono::milliseconds(15);

} // namespace

OfficeThread::OfficeThread() : m_thread([this] { loop(); }) {}

OfficeThread::~OfficeThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool OfficeThread::run(const std::function<void()> &job, const QString &what, const Waiting &whileWaiting)
{
    if (std::this_thread::get_id() == m_thread.get_id()) {
        try {
            job();
            return true;
        } catch (...) {
            return false;
        }
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // A call made while another one is waited for (from the caller's own
    // waiting work) would have to wait behind it: it fails instead.
    if (!m_jobDone) {
        return false;
    }
    m_job = &job;
    m_jobDone = false;
    m_jobThrew = false;
    m_wake.notify_all();
    auto done = [this] { return m_jobDone; };
    if (!m_finished.wait_for(lock, kQuietWait, done)) {
        while (!m_jobDone) {
            if (whileWaiting) {
                lock.unlock();
                whileWaiting(what);
                lock.lock();
            }
            m_finished.wait_for(lock, kWaitStep, done);
        }
    }
    return !m_jobThrew;
}

void OfficeThread::loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_job; });
        if (!m_job) {
            return; // stopped with nothing to do
        }
        const std::function<void()> *job = m_job;
        m_job = nullptr;
        lock.unlock();
        bool threw = false;
        try {
            (*job)();
        } catch (...) {
            threw = true;
        }
        lock.lock();
        m_jobThrew = threw;
        m_jobDone = true;
        m_finished.notify_all();
    }
}
