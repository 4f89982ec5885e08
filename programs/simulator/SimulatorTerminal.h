#pragma once

#include <QByteArray>
#include <QString>

/// A pseudo-terminal whose slave side looks like a serial port at 4800 baud, raw 8N1.
/// The slave stays open here as well, so the terminal lives on while a reader closes and
/// reopens it; nothing here ever reads from it.
class SimulatorTerminal {
public:
    SimulatorTerminal() = default;
    ~SimulatorTerminal();
    SimulatorTerminal(const SimulatorTerminal&) = delete;
    SimulatorTerminal& operator=(const SimulatorTerminal&) = delete;

    /// Opens the terminal; on failure returns false and says why in `error`.
    bool open(QString& error);

    /// Path of the slave side, e.g. "/dev/pts/5".
    QString slavePath() const { return m_slavePath; }

    /// Writes without blocking; what does not fit in the terminal's buffer is dropped.
    void write(const QByteArray& bytes);

    /// Bytes written that no reader has taken yet.
    int unreadBytes() const;

    /// Throws away the bytes no reader has taken.
    void discardUnread();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
