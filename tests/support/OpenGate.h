#pragma once

#include <QString>

#include <sys/types.h>

// Holds another process at the opening of one file: the kernel asks this
// gate (a fanotify permission event) before it lets the file be opened. A
// test uses it to stop a program at an exact file, do something to the
// world (pull the card), then let the open fail as it would then. Needs
// root; ok() is false where the kernel offers no such events.
class OpenGate
{
public:
    explicit OpenGate(const QString &file);
    ~OpenGate();
    OpenGate(const OpenGate &) = delete;
    OpenGate &operator=(const OpenGate &) = delete;

    bool ok() const { return m_fd >= 0; }
    // Lets the opens of other processes pass until the `nth` one (counted
    // from 1), which is held; true once it is held. Opens of this process
    // always pass.
    bool holdOpen(int nth, int timeoutMs);
    // Answers the held open: allowed, or refused (the program sees EPERM).
    void answer(bool allow);

private:
    int m_fd = -1;
    int m_held = -1;
    int m_seen = 0;
};
