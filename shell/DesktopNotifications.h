#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

/// Balloons as the desktop's own notifications (`org.freedesktop.Notifications` on the
/// session bus), for desktops whose tray cannot show them.
///
/// Each notification belongs to a cause; a new one of the same cause replaces the one shown
/// before rather than piling up. Calls are asynchronous: a slow or missing notification
/// service never holds up the caller, and a bus without one simply shows nothing.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    enum class Urgency : uchar { Low = 0, Normal = 1, Critical = 2 };

    explicit DesktopNotifications(const QDBusConnection& bus, QObject* parent = nullptr);

    /// Shows title and text with the program's icon for the given number of seconds, in place
    /// of the notification of the same cause shown before.
    void show(const QString& cause, const QString& title, const QString& text, Urgency urgency,
              int seconds);

Q_SIGNALS:
    /// The user clicked one of our notifications.
    void clicked();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);

private:
    struct Request {
        QString title;
        QString text;
        Urgency urgency = Urgency::Normal;
        int seconds = 0;
    };

    void send(const QString& cause, const Request& request);

    QDBusConnection m_bus;
    /// The program's icon as the notification's image.
    QVariant m_image;
    /// The service's id of the notification last shown for each cause.
    QHash<QString, uint> m_ids;
    /// A cause whose call is still unanswered keeps its newest request here until the id to
    /// replace is known, so that it is not shown twice.
    QHash<QString, Request> m_waiting;
    QSet<QString> m_pending;
};
