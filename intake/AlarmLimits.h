#pragma once

#include "base/Result.h"

#include <QString>

#include <array>

class IniFile;

/// A reading is outside its limits when it reaches one: at or above the high limit, or at or
/// below the low one. The alarm latches on it and the overview marks by it.
constexpr bool outsideLimits(int value, int low, int high)
{
    return value >= high || value <= low;
}

/// The alarm limits: temperatures in tenths of a degree, humidity in percent.
struct AlarmLimits {
    int t1High = 390;
    int t1Low = 350;
    int t2High = 390;
    int t2Low = 350;
    int hmHigh = 90;
    int hmLow = 30;

    bool t1Outside(int t1) const { return outsideLimits(t1, t1Low, t1High); }
    bool t2Outside(int t2) const { return outsideLimits(t2, t2Low, t2High); }
    /// A humidity of -1 (outside the table) is outside whenever the low limit is -1 or more.
    bool hmOutside(int hm) const { return outsideLimits(hm, hmLow, hmHigh); }

    /// The six stored values (section "Alarm"), each defaulting to the value above.
    static AlarmLimits fromSettings(const IniFile& settings);

    /// Writes the six values as integers; the first refused write's failure.
    Result storeSettings(IniFile& settings) const;

    friend bool operator==(const AlarmLimits&, const AlarmLimits&) = default;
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
