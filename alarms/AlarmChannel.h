#pragma once

#include <QString>

#include <array>

/// The three alarm channels, in the order in which the blink tick handles them.
enum class AlarmChannel { Humidity, T2, T1 };

inline constexpr std::array<AlarmChannel, 3> kBlinkOrder{AlarmChannel::Humidity, AlarmChannel::T2,
                                                         AlarmChannel::T1};

/// The title of the channel's balloon, in the interface's language (context "AlarmChannel").
QString alarmTitle(AlarmChannel channel);
