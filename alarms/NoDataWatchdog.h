#pragma once

#include "base/SettingKey.h"

#include <QObject>
#include <QString>
#include <QTimer>

class IniFile;

/// The missing-data watchdog `TimerSignalOFFData`: its interval without received bytes
/// (three seconds) is a silence, told by silence(). It changes nothing itself; its owner drops
/// a partly received packet and, as warns() and sounds() ask, warns and sounds the alarm.
///
/// The timer runs from construction; dataReceived() starts the interval again, so it runs
/// from the end of the last receive event.
class NoDataWatchdog : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 3000;

    static constexpr SettingKey<bool> kWarnsKey{u"ComPort1", u"SignalOffData", false};
    static constexpr SettingKey<bool> kSoundsKey{u"ComPort1", u"SignalOffDataSound", false};

    /// Starts the timer with the given interval.
    explicit NoDataWatchdog(int intervalMs = kIntervalMs, QObject* parent = nullptr);

    /// "SignalOffData" and "SignalOffDataSound" of section "ComPort1", both off by default.
    void loadSettings(const IniFile& settings);

    /// Whether a silence warns (`SignalOffData`); takes effect at the next tick.
    void setWarns(bool on) { m_warns = on; }
    bool warns() const { return m_warns; }

    /// Whether the warning also sounds the alarm (`SignalOffDataSound`); only with warns().
    void setSounds(bool on) { m_sounds = on; }
    bool sounds() const { return m_sounds; }

    /// Starts the interval again.
    void dataReceived();

    bool isRunning() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }

    /// The balloon's text: the warning, and when the port is closed, after a carriage
    /// return, which port is not open.
    static QString warningText(bool portOpen, const QString& portName);

Q_SIGNALS:
    /// The interval passed without received bytes; again at every further interval.
    void silence();

private:
    QTimer m_timer;
    bool m_warns = false;
    bool m_sounds = false;
};
