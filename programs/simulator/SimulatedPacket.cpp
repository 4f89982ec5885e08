/*
 * Packs the output bits and three raw temperatures into the bytes of the serial line and closes
 * them with their XOR.
 */
#include "programs/simulator/SimulatedPacket.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t bitOf(SimulatedPacket::Output output)
{
    // Outputs count from 1, bits from 0: Humidifier, 4, gives 1 << 3 = 0x08.
    return std::uint8_t(1u << (int(output) - 1));
}

void appendLittleEndian(QByteArray& bytes, std::uint16_t value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

} // namespace

void SimulatedPacket::setOutput(Output output, bool on)
{
    if (on)
        outputs |= bitOf(output);
    else
        outputs &= std::uint8_t(~bitOf(output));
}

bool SimulatedPacket::isOn(Output output) const
{
    return (outputs & bitOf(output)) != 0;
}

QByteArray SimulatedPacket::encode() const
{
    QByteArray bytes;
    bytes.reserve(kSize);
    bytes.append(char(outputs));
    appendLittleEndian(bytes, t1Raw);
    appendLittleEndian(bytes, t2Raw);
    appendLittleEndian(bytes, t3Raw);
    // Has to come last: `bytes` holds exactly the seven bytes the checksum covers.
    bytes.append(char(checksum(bytes)));
    return bytes;
}

std::uint16_t SimulatedPacket::rawFromCelsius(double celsius)
{
    // 37.7 °C gives 603.2, rounded to 603; a negative temperature gives 0.
    return std::uint16_t(std::clamp(std::lround(celsius * 16.0), 0L, 65535L));
}

std::uint8_t SimulatedPacket::checksum(const QByteArray& bytes)
{
    std::uint8_t sum = 0;
    for (const char byte : bytes)
        sum ^= std::uint8_t(byte);
    return sum;
}
