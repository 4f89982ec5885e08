#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

/// The service's word to systemd (sd_notify): READY=1 once the start-up sequence has run,
/// STATUS= with what the service is doing, STOPPING=1 at its end, and WATCHDOG=1 from the
/// event loop at half the interval systemd asks for (WATCHDOG_USEC), so that a loop that no
/// longer turns gets the service restarted. Outside systemd (no NOTIFY_SOCKET) it says
/// nothing.
class SystemdLink : public QObject {
    Q_OBJECT
public:
    explicit SystemdLink(QObject* parent = nullptr);

    void ready(const QString& status);
    /// Sent only when it differs from the last one.
    void setStatus(const QString& status);
    void stopping();

    /// Whether systemd asked for the watchdog's keep-alives.
    bool watchdogOn() const { return m_watchdog.isActive(); }

private:
    QTimer m_watchdog;
    QString m_status;
};
