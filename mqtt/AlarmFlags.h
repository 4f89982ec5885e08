#pragma once

class AlarmState;

/// The four alarm flags as they are published: raised or not, whatever their enables; the
/// missing data as they are, whatever the warning and sound settings.
struct AlarmFlags {
    bool t1 = false;
    bool t2 = false;
    bool humidity = false;
    bool noData = false;

    /// The state's three channel flags, and whether the data have been silent for the
    /// watchdog's time with the port meant to be open.
    static AlarmFlags of(const AlarmState& state, bool dataSilent);

    bool operator==(const AlarmFlags&) const = default;
};
