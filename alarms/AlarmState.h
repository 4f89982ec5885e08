#pragma once

#include "alarms/AlarmChannel.h"
#include "alarms/AlarmTrips.h"
#include "base/SettingKey.h"

#include <QList>

#include <array>

/// Which channels may signal a raised alarm (settings "T1_enable", "T2_enable", "HM_enable").
struct AlarmEnables {
    bool t1 = true;
    bool t2 = true;
    bool hm = true;

    static constexpr SettingKey<bool> kT1Key{u"Alarm", u"T1_enable", true};
    static constexpr SettingKey<bool> kT2Key{u"Alarm", u"T2_enable", true};
    static constexpr SettingKey<bool> kHmKey{u"Alarm", u"HM_enable", true};
};

/// Where a channel stands between readings, ticks, resets and its enable.
enum class AlarmPhase {
    Quiet,         ///< not raised; the panel normal
    LatchedSilent, ///< raised, but the channel is disabled; the panel normal
    ShowingNormal, ///< raised and enabled, the panel normal: the next tick turns it red
    ShowingRed,    ///< raised and enabled, the panel red: the next tick turns it back
};

/// What one blink tick does, besides the panel colours that the state then holds.
struct BlinkStep {
    /// The channels whose balloon is shown, in the order they are shown.
    QList<AlarmChannel> balloons;
    /// Whether the taskbar button is flashed.
    bool flash = false;
};

/// The latched alarm flags and what the blink and sound ticks make of them.
///
/// A flag is raised by a reading at or past its limits and stays raised whatever the later
/// readings, until the user resets it; the enables only decide whether a raised flag is
/// signalled. The no-data flag is raised by the watchdog and cleared by received bytes only.
class AlarmState {
public:
    /// Raises the flags of the tripped channels; never clears one. The enables do not
    /// matter: a disabled channel latches too.
    void latch(const AlarmTrips& trips);

    /// Clears the channel's flag; its panel goes back to normal at the next tick.
    void reset(AlarmChannel channel);

    /// Clears the three channel flags; the no-data flag stays.
    void resetAll();

    void raiseNoData() { m_noData = true; }
    void clearNoData() { m_noData = false; }
    bool noData() const { return m_noData; }

    /// Takes effect at the next tick.
    void setEnables(const AlarmEnables& enables) { m_enables = enables; }
    AlarmEnables enables() const { return m_enables; }

    bool raised(AlarmChannel channel) const;
    bool enabled(AlarmChannel channel) const;
    /// Whether the channel's panel is red now.
    bool red(AlarmChannel channel) const;
    AlarmPhase phase(AlarmChannel channel) const;

    /// The blink tick: every raised and enabled channel shows its balloon and its panel
    /// changes colour, every other panel goes normal. Turning red flashes the taskbar
    /// button for the humidity always, for T2 only while the humidity flag is clear, for T1
    /// only while both other flags are clear; the flash looks at the flags, not the enables.
    BlinkStep blinkTick();

    /// Takes the flags and the enables of another state and keeps this one's panel colours:
    /// for a display that blinks what the other state latched.
    void takeFlags(const AlarmState& other);

    /// Whether the sound tick plays: a raised and enabled channel, or the no-data flag while
    /// the no-data warning may sound.
    bool soundDue(bool noDataSounds) const;

private:
    static int index(AlarmChannel channel) { return int(channel); }

    std::array<bool, 3> m_raised{};
    std::array<bool, 3> m_red{};
    bool m_noData = false;
    AlarmEnables m_enables;
};
