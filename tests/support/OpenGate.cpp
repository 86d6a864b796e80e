/*
 * Stops other processes at the opening of one file through a fanotify permission group. The
 * constructor creates the group and marks the file, leaving m_fd at -1 on any failure. holdOpen()
 * allows passing opens and keeps the nth foreign one unanswered in m_held. answer() then allows or
 * denies that open, and the destructor allows any still-held open before closing so the other
 * process is never left blocked.
 */
#include "support/OpenGate.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

OpenGate::OpenGate(const QString &file)
{
    // Permission events need the content class and CAP_SYS_ADMIN; without them m_fd stays negative
    // and ok() is false.
    m_fd = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
    if (m_fd < 0) {
        return;
    }
    if (::fanotify_mark(m_fd, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, QFile::encodeName(file).constData()) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

OpenGate::~OpenGate()
{
    if (m_held >= 0) {
        answer(true);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool OpenGate::holdOpen(int nth, int timeoutMs)
{
    if (m_fd < 0) {
        return false;
    }
    // The buffer is aligned for fanotify_event_metadata so the cast below is valid.
    alignas(fanotify_event_metadata) char buffer[4096];
    int waited = 0;
    while (waited < timeoutMs) {
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready <= 0) {
            // Only empty poll rounds add to waited, so time spent handling events extends the real
            // wait beyond timeoutMs.
            waited += 50;
            continue;
        }
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer);
        ssize_t left = n;
        bool held = false;
        for (; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            const bool ours = event->pid == ::getpid();
            // m_seen persists across calls, so counting continues from earlier holdOpen() calls.
            // At most one event is held per call.
            if (!ours && !held && ++m_seen == nth) {
                m_held = event->fd;
                held = true;
                continue;
            }
            // Every other event must be answered, or its opener blocks; its descriptor is closed
            // after the answer.
            fanotify_response allow{event->fd, FAN_ALLOW};
            (void)::write(m_fd, &allow, sizeof allow);
            ::close(event->fd);
        }
        if (held) {
            return true;
        }
    }
    return false;
}

void OpenGate::answer(bool allow)
{
    if (m_held < 0) {
        return;
    }
    fanotify_response response{m_held, std::uint32_t(allow ? FAN_ALLOW : FAN_DENY)};
    (void)::write(m_fd, &response, sizeof response);
    ::close(m_held);
    // Resetting m_held makes a second answer() and the destructor do nothing.
    m_held = -1;
}
