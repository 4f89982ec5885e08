#include "alarms/NoDataWatchdog.h"

#include "alarms/AlarmState.h"
#include "base/IniFile.h"
#include "intake/ComPort.h"
#include "intake/PacketReceiver.h"

NoDataWatchdog::NoDataWatchdog(PacketReceiver& receiver, const ComPort& port, AlarmState& alarms,
                               QObject* parent)
    : QObject(parent)
    , m_receiver(receiver)
    , m_port(port)
    , m_alarms(alarms)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &NoDataWatchdog::tick);
    m_timer.start();
}

void NoDataWatchdog::loadSettings(const IniFile& settings)
{
    m_sounds = settings.readBool(u"ComPort1", u"SignalOffDataSound", false);
    m_warns = settings.readBool(u"ComPort1", u"SignalOffData", false);
}

void NoDataWatchdog::stop()
{
    m_timer.stop();
}

void NoDataWatchdog::dataReceived()
{
    m_timer.start();
    m_alarms.clearNoData();
}

QString NoDataWatchdog::warningText(bool portOpen, const QString& portName)
{
    QString text = QStringLiteral("Нет данных от инкубатора.");
    if (!portOpen)
        text += u'\r' + QStringLiteral("Не открыт ком порт \"") + portName + QStringLiteral("\".");
    return text;
}

void NoDataWatchdog::tick()
{
    // Whatever the settings: bytes of a packet not completed within the pause are dropped.
    m_receiver.dropPartialPacket();
    if (!m_warns)
        return;
    Q_EMIT warned(QStringLiteral("Внимание!"), warningText(m_port.isConnected(), m_port.portName()),
                  10);
    if (m_sounds)
        m_alarms.raiseNoData();
}
