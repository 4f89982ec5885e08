#pragma once

#include <QDateTime>

/// Where the program takes the current date and time from, so that tests can fix them.
class Clock {
public:
    virtual ~Clock() = default;

    /// The current local date and time.
    virtual QDateTime now() const = 0;
};
