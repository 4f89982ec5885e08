#include "intake/ComPort.h"

#include "base/IniFile.h"
#include "intake/ComPortNames.h"
#include "intake/IntakeLog.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>

#include <unistd.h>
#endif

namespace {

// The errors that mean an open port is lost. Others, such as an unsupported operation from
// setModemLines(), must not count, or a usable port would be closed.
bool isFailure(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError;
}

/// A line name as read from the file: an unknown text gives the fallback.
template <typename T, std::size_t N>
T readNamed(const IniFile& file, const SettingKey<QStringView>& key,
            const std::array<ComPortName<T>, N>& names, T current, T fallback)
{
    // The current value's name is the default, so a missing key resolves to the value already set:
    // two stop bits give "2", which maps back to TwoStop. The fallback serves only a text that
    // matches no name.
    const QString text = file.read(key, comNameOf(names, current));
    return comValueNamed(names, text).value_or(fallback);
}

// Qt 6.4 often has no reason of its own for a device that went away: its text is "Unknown
// error" or that of a stale errno, such as the modem lines' "Inappropriate ioctl for device".
// The system is asked itself, by the device's path and by a read, which costs nothing as the
// port is closed anyway.
QString lossReason(const QSerialPort& port)
{
#ifdef Q_OS_UNIX
    if (!QFileInfo::exists(QSerialPortInfo(port).systemLocation()))
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    char byte = 0;
    if (::read(port.handle(), &byte, 1) < 0 && errno != EAGAIN && errno != EINTR)
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    return port.errorString();
}

} // namespace

ComPort::ComPort(QObject* parent)
    : QObject(parent)
    , m_port(this)
{
    setObjectName(QStringLiteral("ComPort1"));
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        if (const QByteArray bytes = m_port.readAll(); !bytes.isEmpty())
            Q_EMIT bytesArrived(bytes);
    });
    connect(&m_port, &QSerialPort::errorOccurred, this, &ComPort::onError);
    m_reconnectTimer.setInterval(kReconnectInterval);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &ComPort::tryReconnect);
}

bool ComPort::open()
{
    // Stopped before the try, because logRefusal() reads the timer: a refusal the caller asked for
    // is then logged as a warning, not as a debug message.
    m_reconnectTimer.stop();
    return openPort();
}

bool ComPort::openPort()
{
    if (m_port.isOpen()) {
        return true;
    }
    m_port.setPortName(m_settings.port);
    // QSerialPort keeps settings made while closed and applies them as it opens, so the line
    // starts with the right ones.
    if (!applySettings() || !m_port.open(QIODevice::ReadOnly)) {
        // Logged before clearError(), which would wipe the error text that the message quotes.
        logRefusal();
        m_port.clearError();
        return false;
    }
    // DTR and RTS can only be set on an open port, so this step follows open().
    if (!setModemLines()) {
        logRefusal();
        // Closed directly rather than through closePort(): connectionChanged(true) has not been
        // emitted yet, so no connectionChanged(false) may follow.
        m_port.close();
        m_port.clearError();
        return false;
    }
    Q_EMIT connectionChanged(true);
    return true;
}

void ComPort::close()
{
    m_reconnectTimer.stop();
    closePort();
}

void ComPort::closePort()
{
    // Cancels a loss still waiting for the zero timer: after a deliberate close, dropLostPort()
    // finds the flag down and neither reports a loss nor starts reconnecting.
    m_lossPending = false;
    if (!m_port.isOpen()) {
        return;
    }
    m_port.close();
    m_port.clearError();
    Q_EMIT connectionChanged(false);
}

bool ComPort::isConnected() const
{
    return m_port.isOpen();
}

QString ComPort::portName() const
{
    return m_settings.port;
}

ComPortSettings ComPort::settings() const
{
    return m_settings;
}

bool ComPort::setSettings(const ComPortSettings& settings)
{
    m_reconnectTimer.stop();
    const bool portChanged = settings.port != m_settings.port;
    // Kept even if the port refuses them below, so settings() and the next open use the new
    // values.
    m_settings = settings;
    if (!m_port.isOpen()) {
        return true;
    }
    // The name takes effect only on opening, so the port is closed and opened again; listeners see
    // connectionChanged(false), then connectionChanged(true) if the new port opens.
    if (portChanged) {
        closePort();
        return openPort();
    }
    const bool applied = applySettings();
    m_port.clearError();
    return applied;
}

void ComPort::setAutoReconnect(bool on)
{
    m_autoReconnect = on;
    if (!on) {
        m_reconnectTimer.stop();
    }
}

void ComPort::loadSettings(const IniFile& file)
{
    ComPortSettings s = m_settings;
    s.port = file.read(kPortKey, s.port);
    s.baudRate = readNamed(file, kBaudRateKey, comBaudRateNames, s.baudRate, 9600);
    if (s.baudRate == ComPortSettings::CustomBaudRate) {
        s.customBaudRate = file.read(kCustomBaudRateKey, s.customBaudRate);
    }
    s.stopBits = readNamed(file, kStopBitsKey, comStopBitsNames, s.stopBits, QSerialPort::OneStop);
    s.dataBits = readNamed(file, kDataBitsKey, comDataBitsNames, s.dataBits, QSerialPort::Data8);
    s.parity = readNamed(file, kParityKey, comParityNames, s.parity, QSerialPort::NoParity);
    s.flowControl =
        readNamed(file, kFlowControlKey, comFlowControlNames, s.flowControl, s.flowControl);
    // Also stops a running reconnect timer, so loading settings ends the tries even when
    // AutoReconnect stays on.
    setSettings(s);
    m_opensAtStart = file.read(kOpenStartKey, m_opensAtStart);
    setAutoReconnect(file.read(kAutoReconnectKey, m_autoReconnect));
}

Result ComPort::storeSettings(IniFile& file) const
{
    file.write(kPortKey, m_settings.port);
    file.write(kBaudRateKey, comNameOf(comBaudRateNames, m_settings.baudRate));
    if (m_settings.baudRate == ComPortSettings::CustomBaudRate) {
        file.write(kCustomBaudRateKey, m_settings.customBaudRate);
    }
    file.write(kStopBitsKey, comNameOf(comStopBitsNames, m_settings.stopBits));
    file.write(kDataBitsKey, comNameOf(comDataBitsNames, m_settings.dataBits));
    file.write(kParityKey, comNameOf(comParityNames, m_settings.parity));
    file.write(kFlowControlKey, comNameOf(comFlowControlNames, m_settings.flowControl));
    file.write(kAutoReconnectKey, m_autoReconnect);
    return file.writeStatus();
}

bool ComPort::applySettings()
{
    // The chain stops at the first refused setting; those before it have already been taken.
    return m_port.setBaudRate(m_settings.lineBaudRate()) &&
           m_port.setDataBits(m_settings.dataBits) && m_port.setStopBits(m_settings.stopBits) &&
           m_port.setParity(m_settings.parity) && m_port.setFlowControl(m_settings.flowControl);
}

// A pseudo-terminal has no modem lines, and under hardware flow control the driver owns
// RTS; Qt reports both as an unsupported operation, which leaves the port usable.
bool ComPort::setModemLines()
{
    const auto lineSet = [this](bool done) {
        if (done || m_port.error() == QSerialPort::UnsupportedOperationError) {
            m_port.clearError();
            return true;
        }
        return false;
    };
    return lineSet(m_port.setDataTerminalReady(true)) && lineSet(m_port.setRequestToSend(false));
}

// Qt keeps reporting a vanished device, for a read error many thousand times a second, so
// the first report closes the port. Closing inside Qt's own error signal is not safe; the
// zero timer does it once control is back in the event loop.
void ComPort::onError(QSerialPort::SerialPortError error)
{
    if (!isFailure(error) || !m_port.isOpen() || m_lossPending) {
        return;
    }
    m_lossPending = true;
    qCWarning(intakeLog).noquote() << "Port" << m_settings.port << "lost:" << lossReason(m_port);
    QTimer::singleShot(0, this, &ComPort::dropLostPort);
}

void ComPort::dropLostPort()
{
    if (!m_lossPending) {
        return;
    }
    // Must come before the timer starts, since close() stops it. It also clears m_lossPending and
    // emits connectionChanged(false), so connectionLost() comes last, with isReconnecting()
    // already telling whether tries will follow.
    close();
    if (m_autoReconnect) {
        m_reconnectTimer.start();
    }
    Q_EMIT connectionLost();
}

// The reconnect timer tries every few seconds: those refusals are told with --verbose only.
void ComPort::logRefusal() const
{
    if (m_reconnectTimer.isActive())
        qCDebug(intakeLog).noquote()
            << "Port" << m_settings.port << "refused:" << m_port.errorString();
    else
        qCWarning(intakeLog).noquote()
            << "Port" << m_settings.port << "refused:" << m_port.errorString();
}

// Each failed try is silent: the loss was reported once, and the watchdog keeps warning.
void ComPort::tryReconnect()
{
    // Uses openPort(), not open(), which would stop the timer and so end the tries after the first
    // refusal.
    if (openPort()) {
        m_reconnectTimer.stop();
        Q_EMIT reconnected();
    }
}
