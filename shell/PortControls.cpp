#include "shell/PortControls.h"

#include "intake/ComLed.h"
#include "intake/ComPort.h"
#include "intake/ComSetupDialog.h"
#include "intake/PacketReceiver.h"
#include "shell/TrayIcon.h"

#include <QToolButton>

namespace {

const QString kStart = QStringLiteral("Старт");
const QString kStop = QStringLiteral("Стоп");
const QString kWarning = QStringLiteral("Внимание!");

} // namespace

PortControls::PortControls(ComPort& port, PacketReceiver& receiver, TrayIcon& tray, QWidget* parent)
    : QObject(parent)
    , m_port(port)
    , m_receiver(receiver)
    , m_tray(tray)
    , m_parent(parent)
    , m_button(new QToolButton(parent))
    , m_lamp(new ComLed(parent))
{
    m_button->setObjectName(QStringLiteral("SpBtnOpenCom"));
    m_button->setText(kStart);
    m_lamp->setObjectName(QStringLiteral("ComLed1"));
    connect(m_button, &QToolButton::clicked, this, &PortControls::toggleConnection);
    connect(&m_port, &ComPort::connectionChanged, this, [this](bool connected) {
        m_lamp->setLit(connected);
        m_button->setText(connected ? kStop : kStart);
    });
    connect(&m_port, &ComPort::connectionLost, this, [this] {
        m_tray.showBalloon(kWarning,
                           QStringLiteral("Потеряна связь с портом: ") + m_port.portName(),
                           TrayIcon::BalloonIcon::Warning, 50);
    });
    connect(&m_port, &ComPort::reconnected, this, [this] {
        // As after "Старт": what was collected before the loss is no packet's start.
        m_receiver.dropPartialPacket();
        m_tray.showBalloon(QStringLiteral("Монитор инкубатора"),
                           QStringLiteral("Связь с портом восстановлена: ") + m_port.portName(),
                           TrayIcon::BalloonIcon::Information, 10);
    });
}

void PortControls::toggleConnection()
{
    m_receiver.dropPartialPacket();
    if (m_port.isConnected()) {
        m_button->setText(kStart);
        m_port.close();
        return;
    }
    m_button->setText(kStop);
    if (!m_port.open()) {
        m_button->setText(kStart);
        showCannotOpen();
    }
}

void PortControls::setUpPort()
{
    if (const std::optional<ComPortSettings> chosen =
            ComSetupDialog::ask(m_parent, m_port.settings()))
        applyPortSettings(*chosen);
}

void PortControls::applyPortSettings(const ComPortSettings& settings)
{
    if (!m_port.isConnected()) {
        m_port.setSettings(settings);
        return;
    }
    // Bytes half collected from the line as it was set do not belong to the next packet.
    m_receiver.dropPartialPacket();
    if (!m_port.setSettings(settings))
        showCannotOpen();
}

void PortControls::showCannotOpen()
{
    m_tray.showBalloon(kWarning, QStringLiteral("Не могу открыть порт: ") + m_port.portName(),
                       TrayIcon::BalloonIcon::Warning, 50);
}

QWidget* PortControls::button() const
{
    return m_button;
}

QWidget* PortControls::lamp() const
{
    return m_lamp;
}
