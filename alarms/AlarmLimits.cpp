/*
 * Loads and stores the six limits by walking kLimitFields, whose member pointers tie each key to
 * its value, and compares readings with them.
 */
#include "alarms/AlarmLimits.h"

#include "base/IniFile.h"

namespace {

const QString kSection = QStringLiteral("Alarm");

bool outside(int value, int high, int low)
{
    // Both bounds count as outside: with 390 and 350, the values 351 to 389 are quiet. If high is
    // not above low, every value trips.
    return value >= high || value <= low;
}

} // namespace

AlarmLimits AlarmLimits::fromSettings(const IniFile& settings)
{
    const AlarmLimits defaults;
    AlarmLimits limits;
    for (const LimitField& field : kLimitFields)
        limits.*field.value = settings.readInteger(kSection, field.key, defaults.*field.value);
    return limits;
}

Result AlarmLimits::storeSettings(IniFile& settings) const
{
    for (const LimitField& field : kLimitFields)
        settings.writeInteger(kSection, field.key, this->*field.value);
    // Asked once after all six writes; a refused one does not stop those after it.
    return settings.writeStatus();
}

AlarmTrips checkLimits(const Readings& readings, const AlarmLimits& limits)
{
    AlarmTrips trips;
    trips.t1 = outside(readings.t1, limits.t1High, limits.t1Low);
    trips.t2 = outside(readings.t2, limits.t2High, limits.t2Low);
    trips.hm = outside(readings.hm, limits.hmHigh, limits.hmLow);
    return trips;
}
