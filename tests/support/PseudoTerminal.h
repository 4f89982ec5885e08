#pragma once

#include <QByteArray>
#include <QString>

/// A pseudo-terminal pair for tests of code that talks to a serial port. The code under
/// test opens slavePath() as its port; the test plays the far end through the master.
///
/// Write only once the port under test is open: until then the slave side still echoes
/// and collects lines like a terminal.
class PseudoTerminal {
public:
    /// Opens a new pair. Throws std::system_error when the system has none to give.
    PseudoTerminal();
    ~PseudoTerminal();

    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    /// The slave's device path, such as "/dev/pts/3".
    QString slavePath() const { return m_slavePath; }

    /// Sends all the bytes to the slave side. The pair holds only a few kilobytes, so while
    /// it is full this runs the event loop for the port under test to read; false when the
    /// master is closed, the write fails or nothing drains for five seconds.
    bool write(const QByteArray& bytes);

    /// Closes the master: to the slave side the far end is gone. Idempotent.
    void closeMaster();

private:
    int m_master = -1;
    QString m_slavePath;
};
