/*
 * Opens a pseudo-terminal pair, keeps only the master open and feeds the port under test through
 * it. write() shares its thread with that port, so it runs the event loop whenever the pair is
 * full.
 */
#include "tests/support/PseudoTerminal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <system_error>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    int slave = -1;
    char name[256] = {};
    if (openpty(&m_master, &slave, name, nullptr, nullptr) != 0) {
        throw std::system_error(errno, std::generic_category(), "openpty");
    }
    // The port under test opens the slave by its path; this descriptor would only keep
    // the slave side alive after that port is gone.
    ::close(slave);
    // Without O_NONBLOCK a full pair would block write() for good, since the reader needs the same
    // thread.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    closeMaster();
}

bool PseudoTerminal::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    QDeadlineTimer stalled(5000);
    // Checked on every round, because a handler run by processEvents() may close the master.
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
            // Progress restarts the five seconds, so a long but moving transfer does not time out.
            stalled.setRemainingTime(5000);
        } else if (errno == EAGAIN && !stalled.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return m_master >= 0;
}

void PseudoTerminal::closeMaster()
{
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}
