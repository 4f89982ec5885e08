#pragma once

#include "base/Clock.h"

/// The computer's clock.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};
