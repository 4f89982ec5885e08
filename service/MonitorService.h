#pragma once

#include "alarms/AlarmSound.h"
#include "alarms/AlarmSoundTimer.h"
#include "session/MonitorSession.h"

#include <QObject>
#include <QString>
#include <QTimer>

class Clock;

/// The monitor without a window: a session run from a settings file, with what the window
/// would show told to the diagnostics log instead (and so to standard error, where systemd's
/// journal takes it). The settings file is only read: whoever looks after the service edits
/// it and asks for it to be read again.
///
/// A save interval of 0 in the file means one minute here: a service is ended by the system,
/// never asked whether to save. A port that cannot be opened at start is tried again at the
/// reconnection interval until it opens. The alarm sound plays as in the window where there is
/// a sound device; where there is none, or it takes no sound, the log says so once, and again
/// when the alarm can be heard.
class MonitorService : public QObject {
    Q_OBJECT
public:
    /// The clock must outlive the service.
    MonitorService(const QString& settingsPath, const QString& dataFolder, const Clock& clock,
                   const MonitorSession::Intervals& intervals, QObject* parent = nullptr);

    /// Runs the session's start-up sequence from the settings file.
    void start();

    /// Reads the settings file again and applies it whole, the alarm sound's file and repeat
    /// included; a refusal is logged with its reason and changes nothing.
    Result reload();

    /// The end asked for by the system: what no file holds yet is saved, the port closed,
    /// the broker left; then stopped(). Once: a second request finds it done.
    void stop();

    /// One line on what the service is doing: the last readings and the raised alarms, or
    /// why there are no readings.
    QString status() const;

    const MonitorSession& session() const { return m_session; }
    const AlarmSoundTimer& soundTimer() const { return m_soundTimer; }

Q_SIGNALS:
    void statusChanged(const QString& status);
    void stopped();

private:
    void connectSession();
    void tellStatus() { Q_EMIT statusChanged(status()); }

    QString m_settingsPath;
    MonitorSession m_session;
    AlarmSound m_sound;
    AlarmSoundTimer m_soundTimer;
    QTimer m_openRetry;
    bool m_noData = false;
    bool m_stopped = false;
};
