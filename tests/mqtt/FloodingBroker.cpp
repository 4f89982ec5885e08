/*
 * Acts as just enough of an MQTT broker to drown a client in data. The constructor opens the
 * listener and starts a thread that takes one client at a time: it waits for the client's first
 * bytes, answers with a CONNACK and sends until the client closes or the broker is to stop. The
 * stop flag and the connection count are atomic because the test's thread shares them. The polls
 * and the flood's sends have time limits, so the thread gets to see the flag.
 */
#include "tests/mqtt/FloodingBroker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// The fixed header's remaining length, as MQTT encodes it.
std::string remainingLength(unsigned length)
{
    // Seven bits go into each byte, lowest first, and the top bit says that more follow: 1019
    // becomes FB 07, as 123 + 7 * 128. The do loop gives a length of 0 its one byte.
    std::string bytes;
    do {
        unsigned char byte = length % 128;
        length /= 128;
        if (length > 0)
            byte |= 128;
        bytes += char(byte);
    } while (length > 0);
    return bytes;
}

std::string publish(const std::string& topic, const std::string& payload)
{
    const std::string body =
        std::string{char(topic.size() >> 8), char(topic.size() & 255)} + topic + payload;
    return '\x30' + remainingLength(unsigned(body.size())) + body;
}

bool sendAll(int socket, const std::string& bytes)
{
    // Without MSG_NOSIGNAL, a client that has closed its end would raise SIGPIPE and end the test
    // process.
    return send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

} // namespace

FloodingBroker::FloodingBroker(Flood flood)
    : m_flood(flood)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left 0, so the kernel picks a free one and getsockname tells which.
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        listen(m_listener, 4) == 0 &&
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

FloodingBroker::~FloodingBroker()
{
    m_stopping = true;
    // The thread still polls the listener until it ends, so the join comes before the close.
    m_thread.join();
    close(m_listener);
}

void FloodingBroker::run()
{
    while (!m_stopping) {
        pollfd listener{m_listener, POLLIN, 0};
        if (poll(&listener, 1, 100) <= 0)
            continue;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ++m_connections;
        serve(client);
        close(client);
    }
}

void FloodingBroker::serve(int client)
{
    char connect[512];
    pollfd fd{client, POLLIN, 0};
    if (poll(&fd, 1, 2000) <= 0 || recv(client, connect, sizeof connect, 0) <= 0)
        return;
    if (!sendAll(client, std::string("\x20\x02\x00\x00", 4)))
        return;
    std::string flood;
    if (m_flood == Flood::Unsolicited) {
        for (int i = 0; i < 64; ++i)
            flood += publish("incubator/unasked", std::string(1000, 'B'));
    } else {
        // 268435455 is the most that four length bytes can hold, FF FF FF 7F. The explicit 5 keeps
        // the zero byte in the topic's length.
        if (!sendAll(client, '\x30' + remainingLength(268435455) + std::string("\x00\x03x/y", 5)))
            return;
        flood.assign(65536, 'A');
    }
    // Until the client closes its end; a client that stops reading holds the flood only until
    // the broker is to stop.
    const timeval wait{0, 100000};
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    while (!m_stopping) {
        const ssize_t sent = send(client, flood.data(), flood.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN)
            return;
    }
}
