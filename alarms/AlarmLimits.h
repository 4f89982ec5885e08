#pragma once

#include "alarms/AlarmTrips.h"
#include "intake/Readings.h"

/// The alarm limits: temperatures in tenths of a degree, humidity in percent.
struct AlarmLimits {
    int t1High = 390;
    int t1Low = 350;
    int t2High = 390;
    int t2Low = 350;
    int hmHigh = 90;
    int hmLow = 30;
};

/// Compares readings with the limits. A reading trips when it reaches a limit: at or above
/// the high one, or at or below the low one. T3 has no limits. A humidity of -1 (outside the
/// table) trips whenever the low limit is -1 or more.
AlarmTrips checkLimits(const Readings& readings, const AlarmLimits& limits);
