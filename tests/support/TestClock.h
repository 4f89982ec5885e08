#pragma once

#include "base/Clock.h"

/// A clock that shows whatever time it was last set to.
class TestClock final : public Clock {
public:
    explicit TestClock(const QDateTime& time = QDateTime(QDate(2024, 12, 21), QTime(9, 5, 7)));

    QDateTime now() const override;

    /// Sets the time that now() answers from here on.
    void setNow(const QDateTime& time);

    /// Moves the clock on by the given number of seconds.
    void advance(qint64 seconds);

private:
    QDateTime m_now;
};
