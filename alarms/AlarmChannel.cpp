/*
 * Gives each channel its balloon title, translated afresh at every call, so a title asked for
 * later follows the translations installed then.
 */
#include "alarms/AlarmChannel.h"

#include <QCoreApplication>

QString alarmTitle(AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::Humidity:
        return QCoreApplication::translate("AlarmChannel", "Влажность");
    case AlarmChannel::T2:
        return QCoreApplication::translate("AlarmChannel", "Температура T2");
    case AlarmChannel::T1:
        return QCoreApplication::translate("AlarmChannel", "Температура T1");
    }
    return {};
}
