#pragma once

#include "base/Clock.h"

#include <QtGlobal>

#include <atomic>

/// The computer's clock. Its times carry the local offset of their moment (Qt::OffsetFromUTC):
/// the same date, time and offset as Qt's local time, for a fraction of the cost. A change of
/// the computer's time zone is followed within a minute.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;

private:
    // When the time zone was last read again, in milliseconds since the epoch.
    mutable std::atomic<qint64> m_zoneRead{0};
};
