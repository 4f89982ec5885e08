#pragma once

#include <QByteArray>

#include <cstdint>

/// One reading of the incubator controller as it goes on the serial line: 8 bytes, no header.
/// Byte 0 holds the outputs (bit 0 is output 1), bytes 1-6 the three temperatures as
/// little-endian unsigned 16-bit values in sixteenths of a degree Celsius, byte 7 the XOR of
/// bytes 0 to 6.
struct SimulatedPacket {
    /// The controller's outputs, numbered as on its terminal block.
    enum class Output {
        SoundAlarm = 1,
        Heating = 2,
        TemperatureDifference = 3,
        Humidifier = 4,
        TrayMovement = 5,
        TrayReverse = 6,
        EmergencyCooling = 7,
        EmergencyRelay = 8,
    };

    static constexpr int kSize = 8;

    std::uint8_t outputs = 0; ///< Bit n-1 set: output n is on.
    std::uint16_t t1Raw = 0;  ///< Dry bulb.
    std::uint16_t t2Raw = 0;  ///< Second air temperature, near the dry bulb.
    std::uint16_t t3Raw = 0;  ///< Wet bulb.

    /// Switches one output on or off, leaving the others as they are.
    void setOutput(Output output, bool on);

    /// Whether the output is on.
    bool isOn(Output output) const;

    /// The 8 bytes as the controller sends them.
    QByteArray encode() const;

    /// The raw value nearest to a temperature in °C, held to the 0..65535 range.
    static std::uint16_t rawFromCelsius(double celsius);

    /// The XOR of all bytes of `bytes`: the checksum of the first seven bytes of a packet.
    static std::uint8_t checksum(const QByteArray& bytes);
};
