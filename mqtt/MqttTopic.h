#pragma once

#include "base/Result.h"

#include <QString>

/// The rules a topic the monitor publishes under must keep, for the broker to take it.
namespace MqttTopic {

/// The longest topic MQTT carries, in bytes of UTF-8.
inline constexpr qsizetype kMaxBytes = 65535;

/// Whether the topic (the settings' root or the discovery prefix, named by `what`) can be
/// published under: not empty, at most kMaxBytes in UTF-8 with the longest suffix the monitor
/// adds, no "+" or "#" (they only subscribe), no NUL, and no leading "$" (the broker's own
/// topics). The failure says what, which topic and why, in the interface's language; `what`
/// comes in it already.
Result check(const QString& what, const QString& topic);

} // namespace MqttTopic
