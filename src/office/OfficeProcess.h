#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// One office process and its watchdog. The office is started by fork and exec
// with a parent-death SIGKILL, so that it never outlives the program. The
// watchdog thread reaps the process as soon as it ends and kills it when an
// armed deadline passes, which makes a call blocked on it return.
class OfficeProcess
{
public:
    OfficeProcess();
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess &) = delete;
    OfficeProcess &operator=(const OfficeProcess &) = delete;

    // Starts `program` with `args`; `environment` entries ("NAME=value")
    // replace or add variables. False when the process could not be made.
    // The calling thread must live as long as the office (parent death).
    bool start(const QString &program, const QStringList &args, const QStringList &environment);

    pid_t pid() const { return m_pid.load(); }
    bool running() const { return m_pid.load() > 0 && !m_exited.load(); }
    bool exited() const { return m_exited.load(); }
    // Exit code of a normal end; -1 after a signal or while running.
    int exitCode() const { return m_exitCode.load(); }
    // Waits until the process has ended; false when `ms` passed first.
    bool waitForExit(int ms);
    // SIGKILL, then wait until it is reaped.
    void kill();
    // Sends `signal` to the running process.
    void sendSignal(int signal);

    // A deadline for the call that is about to be made; disarm when it
    // returned. When it passes, the watchdog kills the office and timedOut()
    // becomes true.
    void arm(int ms);
    void disarm();
    bool timedOut() const { return m_timedOut.load(); }

private:
    void watch();
    void reap(bool block);

    std::atomic<pid_t> m_pid{0};
    std::atomic<bool> m_exited{false};
    std::atomic<int> m_exitCode{-1};
    std::atomic<bool> m_timedOut{false};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_exitSeen;
    bool m_stop = false;
    bool m_armed = false;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_watchdog;
};

// Arms the deadline for the lifetime of one call.
class OfficeCallGuard
{
public:
    OfficeCallGuard(OfficeProcess &process, int ms) : m_process(process) { m_process.arm(ms); }
    ~OfficeCallGuard() { m_process.disarm(); }
    OfficeCallGuard(const OfficeCallGuard &) = delete;
    OfficeCallGuard &operator=(const OfficeCallGuard &) = delete;

private:
    OfficeProcess &m_process;
};
