#pragma once

#include "base/Result.h"
#include "base/SettingKey.h"
#include "intake/ComPortSettings.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

class IniFile;

/// The serial port the incubator's controller sends on. The program only listens: the port
/// opens read-only and nothing is ever written to it.
///
/// A port that fails while open (the adapter unplugged, the far end gone) is closed on the
/// first failure and reported once through connectionLost(). With automatic reconnection on,
/// the port then tries to open again, on the same port with the same settings, every
/// kReconnectInterval (or the interval given), until it succeeds (reconnected()) or is told
/// otherwise: open(), close(), new settings, or reconnection switched off.
class ComPort : public QObject {
    Q_OBJECT

public:
    /// A closed port with the default settings: "COM1", 4800 baud, 8 data bits, 1 stop bit,
    /// no parity, no flow control.
    explicit ComPort(QObject* parent = nullptr);

    static constexpr int kReconnectInterval = 1000; ///< ms between two tries after a loss

    // The keys of section "ComPort1". A missing line key keeps the current value, so only the
    // switches declare a default.
    static constexpr SettingKey<QStringView> kPortKey{u"ComPort1", u"Port"};
    static constexpr SettingKey<QStringView> kBaudRateKey{u"ComPort1", u"BaudRate"};
    static constexpr SettingKey<int> kCustomBaudRateKey{u"ComPort1", u"CustomBaudRate"};
    static constexpr SettingKey<QStringView> kStopBitsKey{u"ComPort1", u"StopBits"};
    static constexpr SettingKey<QStringView> kDataBitsKey{u"ComPort1", u"DataBits"};
    static constexpr SettingKey<QStringView> kParityKey{u"ComPort1", u"Parity"};
    static constexpr SettingKey<QStringView> kFlowControlKey{u"ComPort1", u"FlowControl"};
    static constexpr SettingKey<bool> kOpenStartKey{u"ComPort1", u"OpenStart", false};
    static constexpr SettingKey<bool> kAutoReconnectKey{u"ComPort1", u"AutoReconnect", true};

    /// The time between two tries after a loss, in milliseconds.
    void setReconnectInterval(int ms) { m_reconnectTimer.setInterval(ms); }

    /// Opens the port read-only with the current settings, then raises DTR and lowers RTS.
    /// A device without modem lines (a pseudo-terminal) is not an error. True when the port
    /// is open, also when it already was; false with the port closed when the device
    /// refuses to open or to take a setting. Emits connectionChanged(true) on success. Ends
    /// reconnecting: this open is the one asked for.
    bool open();

    /// Closes the port, and ends reconnecting; emits connectionChanged(false) when it was open.
    void close();

    /// True while the port is open.
    bool isConnected() const;

    /// The port name from the settings.
    QString portName() const;

    ComPortSettings settings() const;

    /// Takes new settings. An open port gets them at once; a new port name reopens it on
    /// that port. False when the open port refused them (a failed reopen leaves it closed).
    /// Ends reconnecting: the port lost is no longer the one asked for.
    bool setSettings(const ComPortSettings& settings);

    /// Whether a port lost is opened again by itself (`ComPort1`/`AutoReconnect`, default
    /// true). Switching it off ends reconnecting.
    bool autoReconnect() const { return m_autoReconnect; }
    void setAutoReconnect(bool on);

    /// True while the port, lost, is being tried again.
    bool isReconnecting() const { return m_reconnectTimer.isActive(); }

    /// Reads section "ComPort1"; each key missing keeps its current value, a text that
    /// names nothing falls back to 9600 baud, 1 stop bit, 8 data bits, no parity, and the
    /// current flow control. An open port gets the result at once.
    void loadSettings(const IniFile& file);

    /// Whether the program opens the port at start (`ComPort1`/`OpenStart`, read with the
    /// block; default false).
    bool opensAtStart() const { return m_opensAtStart; }

    /// Writes the line settings and `AutoReconnect` to section "ComPort1", leaving its other
    /// keys alone.
    /// Stops at the first write the file refuses, and gives that failure.
    Result storeSettings(IniFile& file) const;

Q_SIGNALS:
    /// One receive event's bytes, all that were waiting; never empty.
    void bytesArrived(const QByteArray& bytes);

    /// The port opened (true) or closed (false), for whatever reason.
    void connectionChanged(bool connected);

    /// The port failed while open and has been closed; follows connectionChanged(false).
    void connectionLost();

    /// A try after a loss opened the port again; follows connectionChanged(true).
    void reconnected();

private:
    bool openPort();
    void logRefusal() const;
    void closePort();
    void tryReconnect();
    bool applySettings();
    bool setModemLines();
    void onError(QSerialPort::SerialPortError error);
    void dropLostPort();

    QSerialPort m_port;
    ComPortSettings m_settings;
    bool m_lossPending = false;
    bool m_opensAtStart = kOpenStartKey.defaultValue;
    bool m_autoReconnect = kAutoReconnectKey.defaultValue;
    QTimer m_reconnectTimer;
};
