/*
 * Restarts one repeating QTimer at each receive event, so that its timeout, passed straight on as
 * silence(), means a whole interval without data.
 */
#include "alarms/NoDataWatchdog.h"

#include "base/IniFile.h"

NoDataWatchdog::NoDataWatchdog(int intervalMs, QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &NoDataWatchdog::silence);
    m_timer.start();
}

void NoDataWatchdog::loadSettings(const IniFile& settings)
{
    // Only the two flags change; an interval already running is not restarted.
    m_sounds = settings.read(kSoundsKey);
    m_warns = settings.read(kWarnsKey);
}

void NoDataWatchdog::dataReceived()
{
    m_timer.start();
}

QString NoDataWatchdog::warningText(bool portOpen, const QString& portName)
{
    QString text = tr("Нет данных от инкубатора.");
    if (!portOpen)
        text += u'\r' + tr("Не открыт ком порт \"%1\".").arg(portName);
    return text;
}
