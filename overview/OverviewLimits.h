#pragma once

#include "overview/MinuteSummary.h"

/// The alarm limits the overview marks readings against: temperatures in tenths of a degree,
/// humidity in percent. A reading is outside when it reaches a limit, as an alarm trips.
struct OverviewLimits {
    int t1Low = 350;
    int t1High = 390;
    int t2Low = 350;
    int t2High = 390;
    int hmLow = 30;
    int hmHigh = 90;

    bool t1Outside(const MinuteSummary& m) const
    {
        return !m.isEmpty() && (m.t1Max >= t1High || m.t1Min <= t1Low);
    }
    bool t2Outside(const MinuteSummary& m) const
    {
        return !m.isEmpty() && (m.t2Max >= t2High || m.t2Min <= t2Low);
    }
    bool hmOutside(const MinuteSummary& m) const
    {
        return m.hasHumidity() && (m.hmMax >= hmHigh || m.hmMin <= hmLow);
    }
};
