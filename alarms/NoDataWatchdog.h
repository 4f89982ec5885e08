#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class AlarmState;
class ComPort;
class IniFile;
class PacketReceiver;

/// The missing-data watchdog `TimerSignalOFFData`: three seconds without a received byte
/// drop a partly received packet and, when the user asked for it, warn and sound the alarm.
///
/// The receive handler calls stop() before it reads and dataReceived() after it has handled
/// the bytes, so the three seconds run from the end of the last receive event.
class NoDataWatchdog : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 3000;

    /// Starts the timer. The collaborators must outlive the watchdog.
    NoDataWatchdog(PacketReceiver& receiver, const ComPort& port, AlarmState& alarms,
                   QObject* parent = nullptr);

    /// "SignalOffData" and "SignalOffDataSound" of section "ComPort1", both off by default.
    void loadSettings(const IniFile& settings);

    /// Whether a pause warns (`SignalOffData`); takes effect at the next tick.
    void setWarns(bool on) { m_warns = on; }
    bool warns() const { return m_warns; }

    /// Whether the warning also sounds the alarm (`SignalOffDataSound`).
    void setSounds(bool on) { m_sounds = on; }
    bool sounds() const { return m_sounds; }

    void stop();

    /// Restarts the three seconds and clears the no-data flag.
    void dataReceived();

    bool isRunning() const { return m_timer.isActive(); }

    /// The balloon's text: the warning, and when the port is closed, after a carriage
    /// return, which port is not open.
    static QString warningText(bool portOpen, const QString& portName);

public Q_SLOTS:
    /// One tick, `TimerSignalOFFDataTimer`.
    void tick();

Q_SIGNALS:
    /// The warning to show as a tray balloon with the warning icon.
    void warned(const QString& title, const QString& text, int seconds);

private:
    PacketReceiver& m_receiver;
    const ComPort& m_port;
    AlarmState& m_alarms;
    QTimer m_timer;
    bool m_warns = false;
    bool m_sounds = false;
};
