#pragma once

#include "alarms/AlarmChannel.h"
#include "alarms/AlarmState.h"
#include "base/Result.h"
#include "base/SettingKey.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class AlarmSound;
class IniFile;
class NoDataWatchdog;
class ReadingPanels;
class QWidget;

/// Signals the latched alarms: the blink timer `TimerAlarm` colours the panels, flashes the
/// taskbar button and asks for the balloons; the sound timer `TimerAlarmSound` plays the
/// alarm sound. Double-clicking a panel asks for its channel's reset. The flags are only
/// read: their owner resets them.
class AlarmTimers : public QObject {
    Q_OBJECT
public:
    static constexpr int kBlinkIntervalMs = 700;

    static constexpr SettingKey<QStringView> kSoundKey{u"Alarm", u"Sound",
                                                       u"Windows XP - ошибка.wav"};
    static constexpr SettingKey<int> kTimeSoundKey{u"Alarm", u"TimeSound", 3, 1, 99};

    /// Starts both timers. The collaborators must outlive this object; window is the one
    /// whose taskbar button flashes.
    AlarmTimers(const AlarmState& flags, const NoDataWatchdog& watchdog, AlarmSound& sound,
                ReadingPanels& panels, QWidget* window, QObject* parent = nullptr);

    /// "Sound" and "TimeSound" of section "Alarm".
    void loadSettings(const IniFile& settings);

    /// Writes "Sound"; the dialog that changes the rest writes them itself.
    Result storeSettings(IniFile& settings) const;

    /// The alarm sound file, a name or a path.
    void setSoundFile(const QString& name) { m_soundFile = name; }
    QString soundFile() const { return m_soundFile; }

    /// Seconds between alarm sounds; 0 or less stops the sound, the rest goes on.
    void setTimeSound(int seconds);
    int timeSound() const { return m_timeSound; }

    bool soundTimerRunning() const { return m_soundTimer.isActive(); }
    /// The sound timer, for inspection.
    const QTimer& soundTimer() const { return m_soundTimer; }

public Q_SLOTS:
    /// `TimerAlarmTimer`.
    void blinkTick();
    /// `TimerAlarmSoundTimer`.
    void soundTick();
    /// "Сброс тревоги": asks for the reset of the three channels; the no-data sound stays.
    void resetAll();

Q_SIGNALS:
    /// A balloon to show with the warning icon: once when a channel begins to be signalled
    /// (raised and enabled), again only after it was reset or disabled and is signalled anew.
    void balloonRequested(const QString& title, const QString& text, int seconds);
    /// The same balloon at each later blink while its channel is signalled: for what shows it
    /// in place without a message (the window's own line), never for a notification.
    void balloonRepeated(const QString& title, const QString& text, int seconds);
    /// The taskbar button was flashed.
    void flashed();
    /// The user double-clicked the channel's panel.
    void resetRequested(AlarmChannel channel);
    /// The user asked for "Сброс тревоги".
    void resetAllRequested();

private:
    const AlarmState& m_flags;
    // The flags as the panels blink them: the owner's flags, this display's colours.
    AlarmState m_shown;
    const NoDataWatchdog& m_watchdog;
    AlarmSound& m_sound;
    ReadingPanels& m_panels;
    QWidget* m_window;
    QTimer m_blinkTimer;
    QTimer m_soundTimer;
    /// The channels signalled at the last blink.
    QList<AlarmChannel> m_ballooned;
    QString m_soundFile;
    int m_timeSound = 1;
};
