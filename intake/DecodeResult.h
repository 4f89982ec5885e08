#pragma once

#include "intake/Readings.h"

#include <QDateTime>
#include <QString>

/// What the decoder made of one packet.
struct DecodeResult {
    /// False when byte 7 was not the checksum; then nothing else is filled in.
    bool checksumOk = false;
    Readings readings;
    /// The decoder's clock when the packet was decoded: the time in the sample line.
    QDateTime time;
    /// The sample line, stamped with time.
    QString sampleLine;
    /// True when the decimation keeps this packet for the log and the chart.
    bool kept = false;
};
