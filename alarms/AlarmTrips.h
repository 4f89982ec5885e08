#pragma once

struct AlarmLimits;
struct Readings;

/// Which readings are outside their alarm limits.
struct AlarmTrips {
    bool t1 = false;
    bool t2 = false;
    bool hm = false;
};

/// Compares readings with the limits by the limits' own rule. T3 has no limits.
AlarmTrips checkLimits(const Readings& readings, const AlarmLimits& limits);
