/*
 * Fills the three trips by asking the limits themselves about each reading.
 */
#include "alarms/AlarmTrips.h"

#include "intake/AlarmLimits.h"
#include "intake/Readings.h"

AlarmTrips checkLimits(const Readings& readings, const AlarmLimits& limits)
{
    return {limits.t1Outside(readings.t1), limits.t2Outside(readings.t2),
            limits.hmOutside(readings.hm)};
}
