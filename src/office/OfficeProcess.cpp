/*
 * Starts one office by fork and execve and tracks when it ends. The watchdog thread is made by the
 * first start and reused by later ones. It wakes every 20 ms, reaps the process without blocking,
 * and kills it once an armed deadline has passed. waitForExit, kill and sendSignal act from the
 * caller's thread. Those methods, watch, arm and disarm hold m_mutex, which guards m_stop, m_armed
 * and m_deadline. The pid and the exit state are atomics that the getters read without the lock.
 */
#include "office/OfficeProcess.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char **environ;

namespace {

// How often the watchdog looks whether the office still runs.
constexpr auto kPollInterval = std::chrono::milliseconds(20);

} // namespace

OfficeProcess::OfficeProcess() = default;

OfficeProcess::~OfficeProcess()
{
    if (running()) {
        kill();
    }
    {
        // The office is killed and reaped before the watchdog stops. m_stop is set under the mutex
        // that watch holds when it tests it, and the notify ends its wait at once.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_watchdog.joinable()) {
        m_watchdog.join();
    }
}

namespace {

// The office's environment: ours, with the entries `overrides` names
// replaced by theirs.
std::vector<QByteArray> environmentWith(const QStringList &overrides)
{
    std::vector<QByteArray> out;
    for (char **e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        // The name keeps its '=': for "LANG=C" it is "LANG=", so an override "LANG=de_DE" replaces
        // the entry while "LANGUAGE=de" does not. An entry without '=' gives an empty name, which
        // every override starts with.
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        bool replaced = false;
        for (const QString &over : overrides) {
            if (over.toLocal8Bit().startsWith(name)) {
                replaced = true;
            }
        }
        if (!replaced) {
            out.push_back(entry);
        }
    }
    for (const QString &over : overrides) {
        out.push_back(over.toLocal8Bit());
    }
    return out;
}

// The null-terminated list execve takes, pointing into `texts`.
std::vector<char *> pointersTo(std::vector<QByteArray> &texts)
{
    std::vector<char *> out;
    for (QByteArray &t : texts) {
        out.push_back(t.data());
    }
    out.push_back(nullptr);
    return out;
}

// The child after fork: only async-signal-safe calls. It dies with the
// program, reads and writes nothing of ours, and becomes the office.
[[noreturn]] void becomeOffice(pid_t parent, char *const argv[], char *const envp[])
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal will ever come. The changed
    // parent id shows this, and the child ends with 127.
    if (::getppid() != parent) {
        ::_exit(127);
    }
    // The child inherits the signal mask of the thread that forked; clearing it lets the office
    // receive signals normally.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL); // ignored only here, not in the office
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
    }
    // The office must not hold our other files and connections open.
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0) {
        // When the close_range system call fails, descriptors 3 to 1023 are closed one by one
        // instead.
        for (int fd = 3; fd < 1024; ++fd) {
            ::close(fd);
        }
    }
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

} // namespace

bool OfficeProcess::start(const QString &program, const QStringList &args,
                          const QStringList &environment)
{
    if (running()) {
        return false;
    }
    // A write to an office that has died must fail as a call, not end the
    // program with SIGPIPE.
    static const bool pipeSignalIgnored = [] { return ::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)pipeSignalIgnored;
    // Everything the child needs is prepared here: after fork only
    // async-signal-safe calls are allowed.
    std::vector<QByteArray> argStore{QFile::encodeName(program)};
    for (const QString &a : args) {
        argStore.push_back(a.toLocal8Bit());
    }
    const std::vector<char *> argv = pointersTo(argStore);
    std::vector<QByteArray> envStore = environmentWith(environment);
    const std::vector<char *> envp = pointersTo(envStore);

    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        becomeOffice(parent, argv.data(), envp.data());
    }

    m_exited = false;
    m_exitCode = -1;
    m_timedOut = false;
    m_pid = child;
    // Later starts wake the reused watchdog so that it polls the new pid at once.
    if (!m_watchdog.joinable()) {
        m_watchdog = std::thread([this] { watch(); });
    } else {
        m_wake.notify_all();
    }
    return true;
}

// Records the end at most once. Polling uses WNOHANG; after SIGKILL, which cannot be caught, the
// blocking wait returns. ECHILD, meaning no child is left to wait for, also counts as an end.
// exit(3) gives code 3, and a death by signal gives -1.
void OfficeProcess::reap(bool block)
{
    const pid_t p = m_pid.load();
    if (p <= 0 || m_exited.load()) {
        return;
    }
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(p, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == p || (r < 0 && errno == ECHILD)) {
        m_exitCode = (r == p && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
        m_exited = true;
        m_exitSeen.notify_all();
    }
}

void OfficeProcess::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, kPollInterval);
        if (m_stop) {
            break;
        }
        reap(false);
        // m_armed is cleared first so that one deadline kills only once; the blocking reap marks
        // the end before the lock is released.
        if (m_armed && running() && std::chrono::steady_clock::now() >= m_deadline) {
            m_armed = false;
            m_timedOut = true;
            ::kill(m_pid.load(), SIGKILL);
            reap(true);
        }
    }
}

// Waits in steps of at most 20 ms and reaps between them. Each wait releases the lock, so the
// watchdog can reap and notify. Returns true at once when no office was started; with ms 0, one
// last reap decides.
bool OfficeProcess::waitForExit(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_exited.load() && m_pid.load() > 0) {
        reap(false);
        if (m_exited.load()) {
            break;
        }
        if (m_exitSeen.wait_until(lock, std::min(until, std::chrono::steady_clock::now() + kPollInterval))
                == std::cv_status::timeout
            && std::chrono::steady_clock::now() >= until) {
            reap(false);
            return m_exited.load();
        }
    }
    return true;
}

void OfficeProcess::kill()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pid.load() > 0 && !m_exited.load()) {
        ::kill(m_pid.load(), SIGKILL);
        reap(true);
    }
}

void OfficeProcess::sendSignal(int signal)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (running()) {
        ::kill(m_pid.load(), signal);
    }
}

void OfficeProcess::arm(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    m_armed = true;
}

void OfficeProcess::disarm()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armed = false;
}
