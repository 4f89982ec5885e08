#pragma once

#include "intake/Readings.h"

#include <QRandomGenerator>
#include <QString>

#include <array>
#include <optional>

/// The controller's packet: eight bytes, no header.
/// Byte 0 holds the output flags (bit 0 is output 1 ... bit 7 output 8, set means on);
/// bytes 1-2, 3-4 and 5-6 hold T1 (dry bulb), T2 and T3 (wet bulb) as unsigned 16-bit
/// little-endian sixteenths of a degree; byte 7 is the XOR of bytes 0 to 6.
namespace ControllerPacket {

constexpr int kSize = 8;
using Bytes = std::array<quint8, kSize>;

/// The XOR of bytes 0 to 6, which byte 7 of a sound packet equals.
quint8 checksum(const Bytes& packet);

/// The eight-character outputs field: position k holds the digit k when bit k-1 is set,
/// "_" otherwise (0x12 -> "_2__5___", 0 -> "________", 0xFF -> "12345678").
QString outputsField(quint8 flags);

/// Sixteenths of a degree to tenths, rounded as the controller's own display does:
/// (raw * 5 + 2) >> 3 (600 -> 375, 602 -> 376, 65535 -> 40959).
int rawToTenths(quint16 raw);

/// The readings of a packet, or nothing when byte 7 is not its checksum.
/// The humidity is looked up from the raw T1 and T3, before their rounding to tenths.
std::optional<Readings> decode(const Bytes& packet);

/// A packet with plausible random values and a valid checksum, for trying the program out
/// without a controller. Outputs are random; T1 is 101-110 plus 0, 256 or 512 sixteenths,
/// T2 71-80 plus 0 or 256, T3 543-562.
Bytes randomTestPacket(QRandomGenerator& random);

} // namespace ControllerPacket
