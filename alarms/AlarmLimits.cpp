#include "alarms/AlarmLimits.h"

namespace {

bool outside(int value, int high, int low)
{
    return value >= high || value <= low;
}

} // namespace

AlarmTrips checkLimits(const Readings& readings, const AlarmLimits& limits)
{
    AlarmTrips trips;
    trips.t1 = outside(readings.t1, limits.t1High, limits.t1Low);
    trips.t2 = outside(readings.t2, limits.t2High, limits.t2Low);
    trips.hm = outside(readings.hm, limits.hmHigh, limits.hmLow);
    return trips;
}
