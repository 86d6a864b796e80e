#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

// The peak resident memory (KB) of a program run with `args`, its output
// thrown away, and its exit code in `exitCode` (-1 when it did not exit, a
// signal ended it). The figure is the program's own high-water mark, read
// when it exits: unlike the child's rusage, it does not carry the memory of
// the process that started it.
inline long processPeakKb(const QString &program, const QStringList &args, int *exitCode)
{
    *exitCode = -1;
    QList<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &a : args) {
        bytes << a.toLocal8Bit();
    }
    std::vector<char *> argv;
    for (QByteArray &b : bytes) {
        argv.push_back(b.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) {
        return -1;
    }
    long peak = -1;
    int status = 0;
    // The stop at exec: from here on, stop once more when it exits.
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        return -1;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void *>(long(PTRACE_O_TRACEEXIT)));
    ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    while (::waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            break;
        }
        if (WIFSTOPPED(status) && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            QFile proc(QStringLiteral("/proc/%1/status").arg(pid));
            if (proc.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : proc.readAll().split('\n')) {
                    if (line.startsWith("VmHWM:")) {
                        peak = line.mid(6).trimmed().split(' ').value(0).toLong();
                    }
                }
            }
            ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
            continue;
        }
        // Any other stop is a signal for the program: hand it on.
        const int signal = WIFSTOPPED(status) ? WSTOPSIG(status) : 0;
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void *>(long(signal == SIGTRAP ? 0 : signal)));
    }
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return peak;
}

// The same for a run that must succeed: -1 when it did not end with exit code 0.
inline long processPeakKb(const QString &program, const QStringList &args)
{
    int exitCode = -1;
    const long peak = processPeakKb(program, args, &exitCode);
    return exitCode == 0 ? peak : -1;
}
