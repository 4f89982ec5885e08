/*
 * Plays the chosen sound file on a repeating timer for as long as the flags or the watchdog call
 * for it. Each timeout asks them afresh, so a reset needs no call here and takes effect at the
 * next tick.
 */
#include "alarms/AlarmSoundTimer.h"

#include "alarms/AlarmSound.h"
#include "alarms/AlarmState.h"
#include "alarms/NoDataWatchdog.h"
#include "base/IniFile.h"

#include <algorithm>
#include <limits>

AlarmSoundTimer::AlarmSoundTimer(const AlarmState& flags, const NoDataWatchdog& watchdog,
                                 AlarmSound& sound, QObject* parent)
    : QObject(parent)
    , m_flags(flags)
    , m_watchdog(watchdog)
    , m_sound(sound)
    , m_soundFile(kSoundKey.defaultValue.toString())
{
    connect(&m_timer, &QTimer::timeout, this, &AlarmSoundTimer::soundTick);
    setTimeSound(m_timeSound);
}

void AlarmSoundTimer::loadSettings(const IniFile& settings)
{
    m_soundFile = settings.read(kSoundKey);
    setTimeSound(settings.read(kTimeSoundKey));
}

Result AlarmSoundTimer::storeSettings(IniFile& settings) const
{
    return settings.write(kSoundKey, m_soundFile);
}

void AlarmSoundTimer::setTimeSound(int seconds)
{
    m_timeSound = seconds;
    if (seconds <= 0) {
        m_timer.stop();
        return;
    }
    // Worked out in 64 bits and capped, as the timer is given an int: 3 s gives 3000 ms, while
    // 3,000,000 s would overflow and is held at 2,147,483,647 ms.
    const qint64 ms = std::min<qint64>(qint64(seconds) * 1000, std::numeric_limits<int>::max());
    m_timer.start(int(ms));
}

void AlarmSoundTimer::soundTick()
{
    if (m_flags.soundDue(m_watchdog.sounds()))
        m_sound.play(m_soundFile);
}
