#include "intake/PacketReceiver.h"

#include "base/IniFile.h"

#include "intake/SampleText.h"

#include <algorithm>
#include <limits>

PacketReceiver::PacketReceiver(const Clock& clock)
    : m_clock(clock)
{}

QList<DecodeResult> PacketReceiver::receive(QByteArrayView bytes, Instant arrival)
{
    QList<DecodeResult> results;
    if (bytes.isEmpty())
        return results;
    // After a lost byte the packet would otherwise take the next packet's first byte as its
    // last, and every packet after it would be cut in the wrong place. A stall of our own
    // thread in the middle of a packet looks like a pause too, but a silent line's next packet
    // brings a packet at most: bytes that finish this one and bring a whole packet more waited
    // for a busy thread, and finish the packet begun.
    const qsizetype room = ControllerPacket::kSize - m_rxPos;
    if (m_rxPos > 0 && arrival - m_lastArrival > kPacketPause &&
        bytes.size() < room + ControllerPacket::kSize)
        m_rxPos = 0;
    m_lastArrival = arrival;

    // A busy thread reads the packets that waited for it in one event: each is decoded.
    while (bytes.size() >= ControllerPacket::kSize - m_rxPos) {
        const qsizetype room = ControllerPacket::kSize - m_rxPos;
        std::copy_n(bytes.data(), room, m_rxBuf.begin() + m_rxPos);
        m_rxPos = 0;
        results.append(decodePacket());
        bytes = bytes.sliced(room);
    }
    // Past the last whole packet the rest is discarded; before the first, it is its start.
    if (results.isEmpty()) {
        std::copy_n(bytes.data(), bytes.size(), m_rxBuf.begin() + m_rxPos);
        m_rxPos += int(bytes.size());
    }
    return results;
}

DecodeResult PacketReceiver::decodePacket()
{
    DecodeResult result;
    const std::optional<Readings> readings = ControllerPacket::decode(m_rxBuf);
    if (!readings)
        return result;
    result.checksumOk = true;
    result.readings = *readings;
    result.time = m_clock.now();
    result.sampleLine = sampleLine(result.readings, result.time);
    // The counter starts at the skip count, which a settings file may set to the largest
    // integer: it must not wrap around.
    if (m_skipCounter < std::numeric_limits<int>::max())
        ++m_skipCounter;
    if (m_skipCounter >= m_skipCount) {
        m_skipCounter = 0;
        result.kept = true;
    }
    return result;
}

void PacketReceiver::setPacket(const ControllerPacket::Bytes& packet)
{
    m_rxBuf = packet;
}

void PacketReceiver::dropPartialPacket()
{
    m_rxPos = 0;
}

int PacketReceiver::pendingByteCount() const
{
    return m_rxPos;
}

void PacketReceiver::startWithSkipCount(int n)
{
    m_skipCount = n;
    m_skipCounter = n;
}

void PacketReceiver::setSkipCount(int n)
{
    m_skipCount = n;
}

int PacketReceiver::skipCount() const
{
    return m_skipCount;
}

int PacketReceiver::skipCounter() const
{
    return m_skipCounter;
}

void PacketReceiver::loadSettings(const IniFile& settings)
{
    startWithSkipCount(settings.read(kSkipCountKey));
}
