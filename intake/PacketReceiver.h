#pragma once

#include "base/Clock.h"
#include "base/SettingKey.h"
#include "intake/ControllerPacket.h"
#include "intake/DecodeResult.h"

#include <QByteArrayView>
#include <QList>

#include <chrono>

class IniFile;

/// Fills the controller's packets from the serial port's receive events, decodes them and
/// decides which of them the log keeps.
///
/// The filling is deliberately simple: the bytes of each event are stored from the current
/// position on; once eight bytes have arrived the packet is decoded and the position goes back
/// to 0, and every further whole packet of the event is decoded in turn. What is left of an
/// event past its last whole packet is discarded, and no packet start is looked for. The
/// controller pauses between packets, and that pause is what keeps the filling in step: bytes
/// that come more than kPacketPause after the previous ones start a new packet, whatever was
/// collected before, unless they bring its rest and a whole packet more: a silent line's next
/// packet brings no more than a packet, so these waited for a thread too busy to read them.
class PacketReceiver {
public:
    /// A moment on a monotonic clock: the arrival of a receive event's bytes.
    using Instant = std::chrono::steady_clock::time_point;

    /// A silence longer than this between two receive events ends a partly collected packet.
    /// Far more than a packet takes at 4800 baud (17 ms), far less than the controller's
    /// interval between packets.
    static constexpr std::chrono::milliseconds kPacketPause{500};

    /// The skip count; the settings dialog offers 1 to 120.
    static constexpr SettingKey<int> kSkipCountKey{u"Form", u"SkipData", 0, 1, 120};

    /// The clock stamps the sample lines; it must outlive the receiver.
    explicit PacketReceiver(const Clock& clock);

    /// Takes one receive event's bytes, arrived at `arrival` (never earlier than the previous
    /// event's). Gives the decoder's result for each packet they complete, in their order:
    /// none while the packet is still incomplete. An event without bytes changes nothing.
    QList<DecodeResult> receive(QByteArrayView bytes, Instant arrival);

    /// Decodes the packet as it stands. A checksum mismatch gives checksumOk false and
    /// changes nothing. A sound packet gives its readings and sample line, and counts
    /// towards the decimation: it is kept when the skip counter, after counting it, reaches
    /// the skip count, which then starts the counter again from 0.
    DecodeResult decodePacket();

    /// Overwrites the packet, leaving the fill position as it is; the next decodePacket()
    /// decodes it.
    void setPacket(const ControllerPacket::Bytes& packet);

    /// Forgets a partly received packet: the next byte is taken as the packet's first.
    void dropPartialPacket();

    /// How many bytes of the next packet have arrived so far, 0 to 7.
    int pendingByteCount() const;

    /// Sets the skip count and the skip counter to n, so that the first packet after this
    /// is kept.
    void startWithSkipCount(int n);

    /// Changes the skip count only. One packet in n is kept; 0 and 1 keep every packet.
    void setSkipCount(int n);

    int skipCount() const;

    /// Starts with the skip count of `Form`/`SkipData` (default 0), as startWithSkipCount().
    void loadSettings(const IniFile& settings);

    /// Sound packets counted since the last kept one (or the value startWithSkipCount set).
    int skipCounter() const;

private:
    const Clock& m_clock;
    ControllerPacket::Bytes m_rxBuf{};
    int m_rxPos = 0;
    Instant m_lastArrival;
    int m_skipCount = 0;
    int m_skipCounter = 0;
};
