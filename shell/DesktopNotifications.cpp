/*
 * Sends desktop notifications over D-Bus with at most one unanswered call per cause. show() sends
 * a request at once or, while the cause's previous call is pending, parks it; the reply handler
 * stores the id the service gave and then sends what was parked. Those ids serve twice: the next
 * request of the cause passes its id to replace the old notification, and a click is matched
 * against them.
 */
#include "shell/DesktopNotifications.h"

#include "base/AppIcon.h"
#include "process/BuildInfo.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>

#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The name of the installed icon and desktop entry.
const QString kDesktopName = QStringLiteral(INCUBATOR_APP_ID);
const QString kDefaultAction = QStringLiteral("default");
constexpr int kImageSize = 48;

// The icon itself, for a program run from its build folder, where no icon theme has it.
QVariant imageData()
{
    // The conversion makes the bytes agree with what is declared below: alpha present, 8 bits a
    // sample, 4 channels. A row of 48 pixels then takes 48 * 4 = 192 bytes.
    const QImage image = AppIcon::image(kImageSize).convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    argument.endStructure();
    return QVariant::fromValue(argument);
}

} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_image(imageData())
{
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
}

void DesktopNotifications::show(const QString& cause, const QString& title, const QString& text,
                                Urgency urgency, int seconds)
{
    // Without a bus the request is dropped, not kept for later.
    if (!m_bus.isConnected())
        return;
    const Request request{title, text, urgency, seconds};
    // insert() overwrites, so if A is unanswered when B and then C arrive, B is lost and C follows
    // A.
    if (m_pending.contains(cause)) {
        m_waiting.insert(cause, request);
        return;
    }
    send(cause, request);
}

void DesktopNotifications::send(const QString& cause, const Request& request)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(request.urgency))},
        {QStringLiteral("desktop-entry"), kDesktopName},
        {QStringLiteral("image-data"), m_image}};
    // A cause without an id yields 0, which the Notify call takes as a new notification. The
    // timeout is in milliseconds: 10 seconds become 10000.
    call << QCoreApplication::applicationName() << m_ids.value(cause) << kDesktopName
         << request.title << request.text << QStringList{kDefaultAction, tr("Показать")} << hints
         << request.seconds * 1000;
    m_pending.insert(cause);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, cause, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        // A failed call leaves the earlier id in place, and the cause is released all the same.
        if (reply.isValid())
            m_ids.insert(cause, reply.value());
        // This must come before the send() below, which marks the cause pending again; removed
        // afterwards, the new call would lose its mark.
        m_pending.remove(cause);
        if (m_waiting.contains(cause))
            send(cause, m_waiting.take(cause));
    });
}

void DesktopNotifications::onActionInvoked(uint id, const QString& action)
{
    // The service tells every client of every click; only a click on one of ours counts.
    if (action == kDefaultAction && std::find(m_ids.cbegin(), m_ids.cend(), id) != m_ids.cend())
        Q_EMIT clicked();
}
