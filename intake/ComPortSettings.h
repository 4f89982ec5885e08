#pragma once

#include <QSerialPort>
#include <QString>

/// The line settings of the incubator's serial port, as the settings file and the setup
/// dialog know them. Plain values: nothing here touches a port.
struct ComPortSettings {
    /// BaudRate "Custom": the line runs at customBaudRate.
    static constexpr qint32 CustomBaudRate = 0;

    /// "COM1", "ttyS0" or a full path such as "/dev/pts/3".
    QString port = QStringLiteral("COM1");
    /// One of the rates in comBaudRateNames, or CustomBaudRate.
    qint32 baudRate = 4800;
    /// The rate used when baudRate is CustomBaudRate.
    qint32 customBaudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;

    /// The rate the line runs at.
    qint32 lineBaudRate() const { return baudRate == CustomBaudRate ? customBaudRate : baudRate; }

    bool operator==(const ComPortSettings&) const = default;
};
