/*
 * Gives each channel the fixed title its balloon carries, and an empty string for a value outside
 * the enum.
 */
#include "alarms/AlarmChannel.h"

QString alarmTitle(AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::Humidity:
        return QStringLiteral("Влажность");
    case AlarmChannel::T2:
        return QStringLiteral("Температура T2");
    case AlarmChannel::T1:
        return QStringLiteral("Температура T1");
    }
    return {};
}
