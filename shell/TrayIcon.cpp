#include "shell/TrayIcon.h"

#include "base/IniFile.h"
#include "shell/DesktopNotifications.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace {

constexpr int kHintLength = 127;
constexpr int kTitleLength = 63;
constexpr int kTextLength = 255;

QSystemTrayIcon::MessageIcon messageIcon(TrayIcon::BalloonIcon icon)
{
    switch (icon) {
    case TrayIcon::BalloonIcon::None:
        return QSystemTrayIcon::NoIcon;
    case TrayIcon::BalloonIcon::Information:
        return QSystemTrayIcon::Information;
    case TrayIcon::BalloonIcon::Warning:
        return QSystemTrayIcon::Warning;
    case TrayIcon::BalloonIcon::Error:
        return QSystemTrayIcon::Critical;
    }
    // Reached only by a value outside the enumeration; with no default case, a compiler can warn
    // of an enumerator left out.
    return QSystemTrayIcon::NoIcon;
}

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, QMenu* menu, QObject* parent)
    : QObject(parent)
    , m_icon(icon)
    , m_desktop(new DesktopNotifications(QDBusConnection::sessionBus(), this))
{
    setObjectName(QStringLiteral("TrayIcon1"));
    // The icon does not take ownership of the menu.
    m_icon.setContextMenu(menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::handleActivation);
    connect(&m_icon, &QSystemTrayIcon::messageClicked, this, &TrayIcon::balloonClicked);
    connect(m_desktop, &DesktopNotifications::clicked, this, &TrayIcon::balloonClicked);
    m_pendingClick.setSingleShot(true);
    connect(&m_pendingClick, &QTimer::timeout, this, &TrayIcon::clicked);
}

void TrayIcon::handleActivation(QSystemTrayIcon::ActivationReason reason)
{
    // Trays that speak StatusNotifierItem report every click as Trigger, never DoubleClick:
    // a click is a click only once no second one has followed within the interval.
    if (reason == QSystemTrayIcon::DoubleClick ||
        (reason == QSystemTrayIcon::Trigger && m_pendingClick.isActive())) {
        // Stopping the timer keeps the first click from giving clicked() as well. With an interval
        // of 400 ms, triggers at 0 and 150 ms give one doubleClicked(); triggers at 0 and 600 ms
        // give clicked() at 400 and at 1000 ms.
        m_pendingClick.stop();
        Q_EMIT doubleClicked();
    } else if (reason == QSystemTrayIcon::Trigger) {
        m_pendingClick.start(QApplication::doubleClickInterval());
    }
}

void TrayIcon::setMainWindow(QWidget* window)
{
    // Held by a QPointer, which turns null when the window is destroyed.
    m_window = window;
}

void TrayIcon::setIconVisible(bool visible)
{
    m_icon.setVisible(visible);
}

bool TrayIcon::isIconVisible() const
{
    return m_icon.isVisible();
}

void TrayIcon::setHint(const QString& hint)
{
    // Cut before the line ends are converted, so a "\r\n" counts as two of the 127.
    m_hint = hint.left(kHintLength);
    QString shown = m_hint;
    // The pairs go first; otherwise each "\r\n" would become two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    m_icon.setToolTip(shown);
}

QString TrayIcon::hint() const
{
    return m_hint;
}

void TrayIcon::showFromTray()
{
    if (!m_window)
        return;
    // A window minimized from the maximized state comes back in its normal state.
    if (m_window->isMinimized())
        m_window->setWindowState(Qt::WindowNoState);
    // Shown before it is raised, since a hidden window cannot be activated.
    m_window->show();
    bringToFront();
}

void TrayIcon::hideToTray()
{
    if (!m_window)
        return;
    // Asked at each call, because a tray host can come or go while the program runs.
    if (trayAvailable())
        m_window->hide();
    else if (!m_window->isMinimized())
        m_window->showMinimized();
}

void TrayIcon::bringToFront()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

void TrayIcon::showBalloon(const QString& title, const QString& text, BalloonIcon icon, int seconds)
{
    show(title, text, icon, seconds, false);
}

void TrayIcon::show(const QString& title, const QString& text, BalloonIcon icon, int seconds,
                    bool urgent, Delivery delivery)
{
    const QString shownTitle =
        (m_incubatorName.isEmpty() ? title : m_incubatorName + QStringLiteral(": ") + title)
            .left(kTitleLength);
    const QString shownText = text.left(kTextLength);
    // A repeat was delivered already: sent again, it would reach a notification service as a
    // new message.
    if (delivery == Delivery::Shown) {
        // A new message replaces the one on screen on every notification host Qt talks to.
        if (balloonsVisible() && m_icon.isVisible()) {
            m_icon.showMessage(shownTitle, shownText, messageIcon(icon), seconds * 1000);
        } else {
            // One cause, one notification: the same cause again replaces its notification.
            m_desktop->show(shownTitle + u'\n' + shownText, shownTitle, shownText,
                            urgent ? DesktopNotifications::Urgency::Critical
                                   : DesktopNotifications::Urgency::Normal,
                            seconds);
        }
    }
    Q_EMIT balloonShown(shownTitle, shownText, icon, seconds);
}

bool TrayIcon::trayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::balloonsVisible()
{
    // supportsMessages() answers true even where nothing can be shown; a tray host is needed.
    return trayAvailable() && QSystemTrayIcon::supportsMessages();
}

void TrayIcon::loadSettings(const IniFile& settings)
{
    m_minimizeToTray = settings.read(kMinimizeToTrayKey);
}

bool TrayIcon::startsInTray(const IniFile& settings)
{
    return settings.read(kStartInTrayKey);
}

void TrayIcon::showWarning(const QString& title, const QString& text, int seconds)
{
    show(title, text, BalloonIcon::Warning, seconds, true);
}

void TrayIcon::repeatWarning(const QString& title, const QString& text, int seconds)
{
    show(title, text, BalloonIcon::Warning, seconds, true, Delivery::Repeated);
}
