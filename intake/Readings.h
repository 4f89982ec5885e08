#pragma once

#include <QString>

/// One decoded controller packet, in the units the program shows and stores.
struct Readings {
    /// Eight characters, one per output: its number when on, "_" when off ("_2__5___").
    QString outputs;
    /// Dry bulb, in tenths of a degree Celsius.
    int t1 = 0;
    /// Second temperature, in tenths of a degree Celsius.
    int t2 = 0;
    /// Wet bulb, in tenths of a degree Celsius.
    int t3 = 0;
    /// Relative humidity in whole percent, -1 when outside the psychrometric table.
    int hm = -1;
};
