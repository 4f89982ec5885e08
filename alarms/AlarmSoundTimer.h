#pragma once

#include "base/Result.h"
#include "base/SettingKey.h"

#include <QObject>
#include <QString>
#include <QTimer>

class AlarmSound;
class AlarmState;
class IniFile;
class NoDataWatchdog;

/// The sound timer `TimerAlarmSound`: every TimeSound seconds it plays the alarm sound while a
/// channel is latched and enabled, or data are missing with their sound on. The flags are only
/// read, so "Сброс тревоги" silences what it resets and leaves the no-data sound.
class AlarmSoundTimer : public QObject {
    Q_OBJECT
public:
    static constexpr SettingKey<QStringView> kSoundKey{u"Alarm", u"Sound",
                                                       u"Windows XP - ошибка.wav"};
    static constexpr SettingKey<int> kTimeSoundKey{u"Alarm", u"TimeSound", 3, 1, 99};

    /// Starts the timer. The collaborators must outlive this object.
    AlarmSoundTimer(const AlarmState& flags, const NoDataWatchdog& watchdog, AlarmSound& sound,
                    QObject* parent = nullptr);

    /// "Sound" and "TimeSound" of section "Alarm".
    void loadSettings(const IniFile& settings);

    /// Writes "Sound"; the dialog that changes the rest writes them itself.
    Result storeSettings(IniFile& settings) const;

    /// The alarm sound file, a name or a path.
    void setSoundFile(const QString& name) { m_soundFile = name; }
    QString soundFile() const { return m_soundFile; }

    /// Seconds between alarm sounds; 0 or less stops the sound.
    void setTimeSound(int seconds);
    int timeSound() const { return m_timeSound; }

    bool isRunning() const { return m_timer.isActive(); }
    /// The timer, for inspection.
    const QTimer& timer() const { return m_timer; }

public Q_SLOTS:
    /// `TimerAlarmSoundTimer`.
    void soundTick();

private:
    const AlarmState& m_flags;
    const NoDataWatchdog& m_watchdog;
    AlarmSound& m_sound;
    QTimer m_timer;
    QString m_soundFile;
    int m_timeSound = 1;
};
