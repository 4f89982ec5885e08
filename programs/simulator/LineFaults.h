#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

/// The faults a serial line can show, played on purpose so the monitor's handling of them can
/// be watched: corrupted checksums, packets arriving in two pieces, lost bytes and long silences.
/// An interval of 0 turns that fault off; 1 puts it on every packet.
class LineFaults {
public:
    struct Settings {
        int badChecksumEvery = 0; ///< Every Nth packet goes out with a wrong checksum.
        int splitEvery = 0;       ///< Every Nth packet goes out in two writes, kSplitGapMs apart.
        int loseByteEvery = 0;    ///< Every Nth packet loses one byte.
        int pauseEvery = 0;       ///< After every Nth packet the line stays silent for pauseMs.
        int pauseMs = 5000;
    };

    /// How one packet goes on the line.
    struct Transmission {
        QList<QByteArray> parts; ///< Written one after another, kSplitGapMs apart.
        int silenceAfterMs = 0;  ///< Silence on top of the usual interval between packets.
    };

    /// Bytes in the first part of a split packet.
    static constexpr int kSplitHead = 3;
    static constexpr int kSplitGapMs = 50;
    /// The byte a packet with a lost byte goes without: the high byte of T1.
    static constexpr int kLostByteIndex = 2;

    explicit LineFaults(const Settings& settings);

    /// How packet number `number` (counted from 1) with the bytes `packet` goes on the line.
    Transmission transmit(std::uint64_t number, QByteArray packet) const;

private:
    Settings m_settings;
};
