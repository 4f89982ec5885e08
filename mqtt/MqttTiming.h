#pragma once

#include <chrono>

/// How often the broker hears from the publisher and how long it waits between attempts.
struct MqttTiming {
    /// The broker takes the publisher for dead after 1.5 times this without a word.
    std::chrono::seconds keepAlive{30};
    /// The pause after the first failed attempt; it doubles with each further failure.
    std::chrono::milliseconds firstRetry{1000};
    /// The longest pause between attempts.
    std::chrono::milliseconds lastRetry{60000};
};
