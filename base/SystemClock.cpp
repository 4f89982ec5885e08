#include "base/SystemClock.h"

#include <ctime>

namespace {

constexpr qint64 kZoneReadEvery = 60 * 1000;

} // namespace

QDateTime SystemClock::now() const
{
    // Qt's local time reads the zone again at every call (a stat of /etc/localtime), and its
    // offset takes an mktime each time it is asked; one localtime_r gives date, time and offset.
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    if (msecs - m_zoneRead.load(std::memory_order_relaxed) >= kZoneReadEvery) {
        m_zoneRead.store(msecs, std::memory_order_relaxed);
        tzset();
    }
    const std::time_t seconds = std::time_t(msecs / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return QDateTime::fromMSecsSinceEpoch(msecs);
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, int(local.tm_gmtoff));
}
