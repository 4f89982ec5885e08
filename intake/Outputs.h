#pragma once

#include <QString>
#include <QStringView>

#include <array>

/// The controller's eight outputs, each by its position (1 to 8) in the outputs field of a
/// sample line, where that position holds the position's digit while the output is on.
enum class Output {
    SoundAlarm = 1,
    Heating,
    DifferenceT1T2,
    Humidifier,
    TrayMovement,
    TrayReverse,
    EmergencyCooling,
    EmergencyRelay,
};

namespace Outputs {

/// All eight, in the order of their positions.
inline constexpr std::array<Output, 8> all = {
    Output::SoundAlarm,   Output::Heating,     Output::DifferenceT1T2,   Output::Humidifier,
    Output::TrayMovement, Output::TrayReverse, Output::EmergencyCooling, Output::EmergencyRelay,
};

/// 1 to 8.
constexpr int position(Output output)
{
    return int(output);
}

/// The output's bit in a byte of outputs: bit position - 1.
constexpr quint8 bit(Output output)
{
    return quint8(1u << (position(output) - 1));
}

/// The character the outputs field holds at the output's position while it is on: '1' to '8'.
constexpr char16_t digit(Output output)
{
    return char16_t(u'0' + position(output));
}

/// What the output does, in the user's words ("Включение вывода НАГРЕВ"), in Russian whatever
/// the interface's language: files and other programs read it. The source text of its
/// translations in the context "Outputs".
QString name(Output output);

/// The help text's line for the output: its position, " - " and its name in the interface's
/// language.
QString helpText(Output output);

/// The help text of all eight, a line each, joined by CR LF.
QString help();

/// Whether the output is on in an outputs field; a field too short to hold the output's
/// position reads as off there.
bool isOn(QStringView outputsField, Output output);

/// The outputs on in an outputs field as a byte: bit(output) set exactly where isOn().
quint8 bits(QStringView outputsField);

} // namespace Outputs
