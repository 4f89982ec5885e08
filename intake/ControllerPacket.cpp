/*
 * Turns the controller's eight bytes into readings, and makes such packets for trials. decode()
 * checks the checksum before it reads any field; randomTestPacket() uses the same checksum(), so
 * its packets pass that test.
 */
#include "intake/ControllerPacket.h"

#include "intake/Humidity.h"

namespace {

// Joins two bytes, low one first: 0x58 and 0x02 give 0x0258, which is 600.
quint16 word(const ControllerPacket::Bytes& packet, int low)
{
    return quint16(packet[std::size_t(low)] | packet[std::size_t(low + 1)] << 8);
}

quint8 uniform(QRandomGenerator& random, quint32 first, quint32 count)
{
    // bounded(count) excludes count itself, so 101 and 10 give 101 to 110. The sum must stay
    // within 255 to fit the byte.
    return quint8(first + random.bounded(count));
}

} // namespace

namespace ControllerPacket {

quint8 checksum(const Bytes& packet)
{
    quint8 sum = 0;
    for (int i = 0; i < kSize - 1; ++i)
        sum ^= packet[std::size_t(i)];
    return sum;
}

QString outputsField(quint8 flags)
{
    QString field(8, u'_');
    for (int bit = 0; bit < 8; ++bit) {
        if (flags & (1u << bit))
            field[bit] = QChar(u'1' + bit);
    }
    return field;
}

int rawToTenths(quint16 raw)
{
    return int((quint32(raw) * 5 + 2) >> 3);
}

std::optional<Readings> decode(const Bytes& packet)
{
    if (packet[kSize - 1] != checksum(packet))
        return std::nullopt;
    const quint16 dry = word(packet, 1);
    const quint16 second = word(packet, 3);
    const quint16 wet = word(packet, 5);
    Readings readings;
    readings.outputs = outputsField(packet[0]);
    readings.t1 = rawToTenths(dry);
    readings.t2 = rawToTenths(second);
    readings.t3 = rawToTenths(wet);
    readings.hm = GetHumidity(dry, wet);
    return readings;
}

Bytes randomTestPacket(QRandomGenerator& random)
{
    // The order of the draws is part of the result for a given seed.
    Bytes packet{};
    packet[0] = uniform(random, 0, 256);
    packet[2] = uniform(random, 0, 3);
    packet[1] = uniform(random, 101, 10);
    packet[4] = uniform(random, 0, 2);
    packet[3] = uniform(random, 71, 10);
    packet[6] = 2;
    packet[5] = uniform(random, 31, 20);
    // Computed last, since it covers all the bytes set above.
    packet[7] = checksum(packet);
    return packet;
}

} // namespace ControllerPacket
