/*
 * Runs a loopback TCP listener on a port the kernel picks, with one thread accepting connections
 * and, when a forward port is given, one relay thread per connection copying bytes both ways to
 * that port. The constructor makes the wake pipe and the listener, then starts acceptLoop. The
 * destructor sets m_quit and writes into the pipe to wake every thread blocked in poll, joins
 * them, and only then closes the sockets. Both loops read m_stalled: once it is set, new
 * connections are kept but not forwarded, and relays stop reading.
 */
#include "support/SilentServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SilentServer::SilentServer(int forwardTo) : m_forwardTo(forwardTo)
{
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    // Port 0 is left in addr so bind takes any free port; getsockname then reads the chosen port
    // back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) != 0) {
        ::close(fd);
        return;
    }
    m_listen = fd;
    m_port = ntohs(addr.sin_port);
    // Started last, once m_listen and m_port are set, because the thread reads m_listen.
    m_accepting = std::thread([this] { acceptLoop(); });
}

SilentServer::~SilentServer()
{
    m_quit.store(true);
    if (m_wake[1] >= 0) {
        const char c = 'q';
        // Nothing ever reads from the pipe, so it stays readable and every poll on m_wake[0]
        // returns at once, in acceptLoop and in each relay.
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &c, 1);
    }
    if (m_accepting.joinable()) {
        m_accepting.join();
    }
    // Relays are joined after the accept thread has ended, so no new thread is added to m_relays
    // during this loop.
    for (std::thread &t : m_relays) {
        t.join();
    }
    // Sockets are closed only after all threads are joined, so no thread touches a closed
    // descriptor; clients still waiting then see the end of the stream.
    for (const int fd : m_fds) {
        ::close(fd);
    }
    if (m_listen >= 0) {
        ::close(m_listen);
    }
    for (const int fd : m_wake) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void SilentServer::acceptLoop()
{
    while (!m_quit.load()) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (m_quit.load() || (fds[1].revents & POLLIN)) {
            return;
        }
        if (!(fds[0].revents & POLLIN)) {
            continue;
        }
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        ++m_accepted;
        const std::lock_guard lock(m_mutex);
        m_fds.push_back(client);
        // The client socket stays open in m_fds but nothing reads it, so the peer has a finished
        // TCP connection that is never answered.
        if (m_forwardTo == 0 || m_stalled.load()) {
            continue; // taken, never answered
        }
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(uint16_t(m_forwardTo));
        // When the forward target cannot be reached, the accepted client still stays open and
        // silent.
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            if (server >= 0) {
                ::close(server);
            }
            continue;
        }
        m_fds.push_back(server);
        m_relays.emplace_back([this, client, server] { relay(client, server); });
    }
}

void SilentServer::relay(int client, int server)
{
    char buffer[16384];
    for (;;) {
        // Stalled: nothing is read any more, the connection stays open.
        const bool passing = !m_stalled.load();
        // When stalled, the sockets ask for no events and poll wakes every 100 ms to look at
        // m_quit and the wake pipe.
        pollfd fds[3] = {{m_wake[0], POLLIN, 0}, {client, short(passing ? POLLIN : 0), 0},
                         {server, short(passing ? POLLIN : 0), 0}};
        if (::poll(fds, 3, passing ? -1 : 100) < 0 && errno != EINTR) {
            return;
        }
        if (m_quit.load() || (fds[0].revents & POLLIN)) {
            return;
        }
        // Checked again because stall() may have been called while poll was blocked; data already
        // waiting is then left unread.
        if (!passing || m_stalled.load()) {
            continue;
        }
        // Entry 1 (client) is copied to the server and entry 2 (server) to the client. POLLHUP and
        // POLLERR count too, so a closed side reaches read and ends the relay.
        for (const auto &[from, to] : {std::pair{1, server}, std::pair{2, client}}) {
            if (!(fds[from].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            const ssize_t n = ::read(fds[from].fd, buffer, sizeof buffer);
            if (n <= 0) {
                return; // one side ended: the other stays open until the end
            }
            // write may take fewer bytes than asked, so it is repeated until all n bytes are out.
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(to, buffer + done, size_t(n - done));
                if (w <= 0) {
                    return;
                }
                done += w;
            }
        }
    }
}
