/*
 * Turns clicks on one button into start and stop requests to the monitor session, and the
 * session's signals back into the button's text, the lamp and tray balloons. The connection state
 * is not kept here: each click asks the session's port for it. The constructor makes all the
 * connections, so session events are reflected from then on, whether or not a click caused them.
 */
#include "shell/PortControls.h"

#include "intake/ComLed.h"
#include "intake/ComSetupDialog.h"
#include "session/MonitorSession.h"
#include "shell/TrayIcon.h"

#include <QToolButton>

namespace {

// Asked at each use: the translations are installed after the program's start.
QString startText()
{
    return PortControls::tr("Старт");
}

QString stopText()
{
    return PortControls::tr("Стоп");
}

QString warning()
{
    return PortControls::tr("Внимание!");
}

} // namespace

PortControls::PortControls(MonitorSession& session, TrayIcon& tray, QWidget* parent)
    : QObject(parent)
    , m_session(session)
    , m_tray(tray)
    , m_parent(parent)
    , m_button(new QToolButton(parent))
    , m_lamp(new ComLed(parent))
{
    m_button->setObjectName(QStringLiteral("SpBtnOpenCom"));
    m_button->setText(startText());
    m_lamp->setObjectName(QStringLiteral("ComLed1"));
    connect(m_button, &QToolButton::clicked, this, &PortControls::toggleConnection);
    connect(&m_session, &MonitorSession::connectionChanged, this, [this](bool connected) {
        m_lamp->setLit(connected);
        m_button->setText(connected ? stopText() : startText());
    });
    // The click has already put "Стоп" on the button, so the text is set again from the port's
    // real state: with the port still closed it returns to "Старт".
    connect(&m_session, &MonitorSession::portRefused, this, [this](const QString& portName) {
        m_button->setText(m_session.port().isConnected() ? stopText() : startText());
        m_tray.showBalloon(warning(), tr("Не могу открыть порт: %1").arg(portName),
                           TrayIcon::BalloonIcon::Warning, 50);
    });
    // Only a balloon: the lamp and the button's text change on connectionChanged alone.
    connect(&m_session, &MonitorSession::portLost, this, [this](const QString& portName) {
        m_tray.showBalloon(warning(), tr("Потеряна связь с портом: %1").arg(portName),
                           TrayIcon::BalloonIcon::Warning, 50);
    });
    connect(&m_session, &MonitorSession::portBack, this, [this](const QString& portName) {
        m_tray.showBalloon(tr("Монитор инкубатора"),
                           tr("Связь с портом восстановлена: %1").arg(portName),
                           TrayIcon::BalloonIcon::Information, 10);
    });
}

void PortControls::toggleConnection()
{
    if (m_session.port().isConnected()) {
        m_button->setText(startText());
        m_session.stopReceiving();
        return;
    }
    // Set before the call, so that a refusal signalled during startReceiving() has the last word
    // on the text.
    m_button->setText(stopText());
    m_session.startReceiving();
}

void PortControls::setUpPort()
{
    // When the dialog yields no settings, the session is not called.
    if (const std::optional<ComPortSettings> chosen =
            ComSetupDialog::ask(m_parent, m_session.port().settings()))
        m_session.applyPortSettings(*chosen);
}

QWidget* PortControls::button() const
{
    return m_button;
}

QWidget* PortControls::lamp() const
{
    return m_lamp;
}
