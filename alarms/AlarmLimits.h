#pragma once

#include "alarms/AlarmTrips.h"
#include "base/Result.h"
#include "intake/Readings.h"

#include <QString>

#include <array>

class IniFile;

/// The alarm limits: temperatures in tenths of a degree, humidity in percent.
struct AlarmLimits {
    int t1High = 390;
    int t1Low = 350;
    int t2High = 390;
    int t2Low = 350;
    int hmHigh = 90;
    int hmLow = 30;

    /// The six stored values (section "Alarm"), each defaulting to the value above.
    static AlarmLimits fromSettings(const IniFile& settings);

    /// Writes the six values as integers; the first refused write's failure.
    Result storeSettings(IniFile& settings) const;
};

/// What a limit measures, which decides how its text is read and checked.
enum class LimitKind { Temperature, Humidity };

/// One of the six limits: its settings key (also its name), its edit, what it measures.
struct LimitField {
    const char16_t* key;
    const char* editName;
    LimitKind kind;
    int AlarmLimits::*value;
};

/// The six limits in the order in which they are read, stored and typed in.
inline constexpr std::array<LimitField, 6> kLimitFields{{
    {u"T1_HI", "EditT1H", LimitKind::Temperature, &AlarmLimits::t1High},
    {u"T1_LOW", "EditT1L", LimitKind::Temperature, &AlarmLimits::t1Low},
    {u"T2_HI", "EditT2H", LimitKind::Temperature, &AlarmLimits::t2High},
    {u"T2_LOW", "EditT2L", LimitKind::Temperature, &AlarmLimits::t2Low},
    {u"T3_HI", "EditT3H", LimitKind::Humidity, &AlarmLimits::hmHigh},
    {u"T3_LOW", "EditT3L", LimitKind::Humidity, &AlarmLimits::hmLow},
}};

/// Compares readings with the limits. A reading trips when it reaches a limit: at or above
/// the high one, or at or below the low one. T3 has no limits. A humidity of -1 (outside the
/// table) trips whenever the low limit is -1 or more.
AlarmTrips checkLimits(const Readings& readings, const AlarmLimits& limits);
