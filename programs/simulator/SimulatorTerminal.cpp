#include "programs/simulator/SimulatorTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

SimulatorTerminal::~SimulatorTerminal()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool SimulatorTerminal::open(QString& error)
{
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) {
        error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Raw, so that the line discipline neither echoes nor translates a byte of the packets.
    termios settings{};
    ::tcgetattr(m_slave, &settings);
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B4800);
    ::cfsetospeed(&settings, B4800);
    char path[PATH_MAX] = {};
    if (::tcsetattr(m_slave, TCSANOW, &settings) != 0 ||
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK) != 0 ||
        ::ttyname_r(m_slave, path, sizeof path) != 0) {
        error = QStringLiteral("pseudo-terminal setup: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(path);
    return true;
}

void SimulatorTerminal::write(const QByteArray& bytes)
{
    // A full buffer means nobody reads; the bytes are dropped just as a line drops them.
    [[maybe_unused]] const ssize_t written = ::write(m_master, bytes.constData(), bytes.size());
}

int SimulatorTerminal::unreadBytes() const
{
    int count = 0;
    ::ioctl(m_slave, FIONREAD, &count);
    return count;
}

void SimulatorTerminal::discardUnread()
{
    ::tcflush(m_slave, TCIFLUSH);
}
