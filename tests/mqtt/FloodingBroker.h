#pragma once

#include <atomic>
#include <thread>

/// A broker on 127.0.0.1 that accepts every connection and then floods it, on a thread of
/// its own, until the client goes: with PUBLISH packets on a topic nobody subscribed to, or
/// with one PUBLISH that claims 256 MB and never ends. Each new connection is counted.
class FloodingBroker {
public:
    enum class Flood { Unsolicited, Huge };

    explicit FloodingBroker(Flood flood);
    /// Stops the thread and closes every socket.
    ~FloodingBroker();

    int port() const { return m_port; }
    /// The connections accepted so far.
    int connections() const { return m_connections; }

private:
    void run();
    void serve(int client);

    const Flood m_flood;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
