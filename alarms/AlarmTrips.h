#pragma once

/// Which readings are outside their alarm limits.
struct AlarmTrips {
    bool t1 = false;
    bool t2 = false;
    bool hm = false;
};
