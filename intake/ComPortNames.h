#pragma once

#include "intake/ComPortSettings.h"

#include <QStringView>

#include <array>
#include <optional>

/// A value and the text that names it in the settings file and the setup dialog.
template <typename T> struct ComPortName {
    QStringView name;
    T value;
};

inline constexpr std::array<ComPortName<qint32>, 16> comBaudRateNames{{
    {u"Custom", ComPortSettings::CustomBaudRate},
    {u"110", 110},
    {u"300", 300},
    {u"600", 600},
    {u"1200", 1200},
    {u"2400", 2400},
    {u"4800", 4800},
    {u"9600", 9600},
    {u"14400", 14400},
    {u"19200", 19200},
    {u"38400", 38400},
    {u"56000", 56000},
    {u"57600", 57600},
    {u"115200", 115200},
    {u"128000", 128000},
    {u"256000", 256000},
}};

inline constexpr std::array<ComPortName<QSerialPort::StopBits>, 3> comStopBitsNames{{
    {u"1", QSerialPort::OneStop},
    {u"1.5", QSerialPort::OneAndHalfStop},
    {u"2", QSerialPort::TwoStop},
}};

inline constexpr std::array<ComPortName<QSerialPort::DataBits>, 4> comDataBitsNames{{
    {u"5", QSerialPort::Data5},
    {u"6", QSerialPort::Data6},
    {u"7", QSerialPort::Data7},
    {u"8", QSerialPort::Data8},
}};

inline constexpr std::array<ComPortName<QSerialPort::Parity>, 5> comParityNames{{
    {u"None", QSerialPort::NoParity},
    {u"Odd", QSerialPort::OddParity},
    {u"Even", QSerialPort::EvenParity},
    {u"Mark", QSerialPort::MarkParity},
    {u"Space", QSerialPort::SpaceParity},
}};

/// The settings file also knows "Custom": flow control set line by line, which a port
/// here cannot express; it names no value and leaves the flow control as it is.
inline constexpr std::array<ComPortName<QSerialPort::FlowControl>, 3> comFlowControlNames{{
    {u"Hardware", QSerialPort::HardwareControl},
    {u"Software", QSerialPort::SoftwareControl},
    {u"None", QSerialPort::NoFlowControl},
}};

/// The value the text names, matched without regard to case; nothing when no name matches.
template <typename T, std::size_t N>
std::optional<T> comValueNamed(const std::array<ComPortName<T>, N>& names, QStringView text)
{
    for (const auto& entry : names) {
        if (entry.name.compare(text, Qt::CaseInsensitive) == 0) {
            return entry.value;
        }
    }
    return std::nullopt;
}

/// The name of a value the table holds; empty for one it does not.
template <typename T, std::size_t N>
QString comNameOf(const std::array<ComPortName<T>, N>& names, T value)
{
    for (const auto& entry : names) {
        if (entry.value == value) {
            return entry.name.toString();
        }
    }
    return {};
}
