#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The thread on which one office object makes every call to its office. The
// office is started from here, and its parent-death signal follows this
// thread, so it lives exactly as long as the object. The caller waits for
// each call; a call that takes more than a moment lets the caller's
// `whileWaiting` run repeatedly meanwhile (the user interface keeps
// painting), told what is being waited for.
class OfficeThread
{
public:
    using Waiting = std::function<void(const QString &what)>;

    OfficeThread();
    ~OfficeThread();
    OfficeThread(const OfficeThread &) = delete;
    OfficeThread &operator=(const OfficeThread &) = delete;

    // Runs `job` on the thread and returns once it has run. Whatever `job`
    // throws is caught there; the result is then false. Called from the
    // thread itself (a job that needs another call), `job` runs at once; while
    // another call is waited for, false at once.
    bool run(const std::function<void()> &job, const QString &what, const Waiting &whileWaiting);

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    const std::function<void()> *m_job = nullptr;
    bool m_jobDone = true;
    bool m_jobThrew = false;
    bool m_stop = false;
    std::thread m_thread;
};
