#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A server for the tests that takes connections and never answers, as a
// host that froze or a firewall that swallows every packet: the connection
// is made at the TCP level and then left waiting. Given a port, it first
// passes everything through to the real server there, until `stall` makes
// it go silent (connections already made included). Its end closes every
// connection: whoever still waits gets the end of the stream.
class SilentServer
{
public:
    explicit SilentServer(int forwardTo = 0);
    ~SilentServer();
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    bool listening() const { return m_listen >= 0; }
    int port() const { return m_port; }
    // From now on nothing passes, in either direction.
    void stall() { m_stalled.store(true); }
    // Connections taken so far.
    int connections() const { return m_accepted.load(); }

private:
    void acceptLoop();
    void relay(int client, int server);

    int m_forwardTo = 0;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex;
    std::vector<int> m_fds;
    std::thread m_accepting;
    std::vector<std::thread> m_relays;
};
