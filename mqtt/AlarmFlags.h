#pragma once

class AlarmState;

/// The four alarm flags as they are published: raised or not, whatever their enables.
struct AlarmFlags {
    bool t1 = false;
    bool t2 = false;
    bool humidity = false;
    bool noData = false;

    static AlarmFlags of(const AlarmState& state);

    bool operator==(const AlarmFlags&) const = default;
};
