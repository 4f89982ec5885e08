/*
 * Passes the service's state to systemd as text lines and, when systemd asks for keep-alives,
 * sends them from a timer on the event loop.
 */
#include "service/SystemdLink.h"

#include "service/ServiceLog.h"

#include <systemd/sd-daemon.h>

#include <chrono>

namespace {

void notify(const QString& state)
{
    // 0 means that there is no socket to notify, which is normal outside systemd; negative values
    // are errors.
    if (const int sent = sd_notify(0, state.toUtf8().constData()); sent < 0)
        qCDebug(serviceLog).noquote() << "systemd not told" << state << "- error" << -sent;
}

} // namespace

SystemdLink::SystemdLink(QObject* parent)
    : QObject(parent)
{
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0)
        return;
    // Half the interval: a keep-alive late by a busy moment still arrives in time.
    const auto half =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(usec / 2));
    // 30000000 microseconds give 15000 ms. An interval under 2 ms would be cut to 0, and a timer
    // of 0 fires on each turn of the loop.
    m_watchdog.setInterval(std::max<std::chrono::milliseconds>(half, std::chrono::milliseconds(1)));
    connect(&m_watchdog, &QTimer::timeout, this, [] { notify(QStringLiteral("WATCHDOG=1")); });
    m_watchdog.start();
}

void SystemdLink::ready(const QString& status)
{
    m_status = status;
    notify(QStringLiteral("READY=1\nSTATUS=") + status);
}

void SystemdLink::setStatus(const QString& status)
{
    // Readings that repeat give the same text, which is not sent again.
    if (status == m_status)
        return;
    m_status = status;
    notify(QStringLiteral("STATUS=") + status);
}

void SystemdLink::stopping()
{
    m_watchdog.stop();
    notify(QStringLiteral("STOPPING=1"));
}
