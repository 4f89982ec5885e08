#include "intake/PacketReceiver.h"

#include "base/IniFile.h"

#include "intake/SampleText.h"

#include <algorithm>
#include <limits>

PacketReceiver::PacketReceiver(const Clock& clock)
    : m_clock(clock)
{}

std::optional<DecodeResult> PacketReceiver::receive(QByteArrayView bytes, Instant arrival)
{
    if (bytes.isEmpty())
        return std::nullopt;
    // After a lost byte the packet would otherwise take the next packet's first byte as its
    // last, and every packet after it would be cut in the wrong place.
    if (m_rxPos > 0 && arrival - m_lastArrival > kPacketPause)
        m_rxPos = 0;
    m_lastArrival = arrival;

    const qsizetype room = ControllerPacket::kSize - m_rxPos;
    const qsizetype stored = std::min(bytes.size(), room);
    std::copy_n(bytes.data(), stored, m_rxBuf.begin() + m_rxPos);
    if (bytes.size() < room) {
        m_rxPos += int(bytes.size());
        return std::nullopt;
    }
    m_rxPos = 0;
    return decodePacket();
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
