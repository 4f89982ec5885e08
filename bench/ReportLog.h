#pragma once

// Sample lines of an incubation, one a second, whose outputs switch the way a controller's
// do: heating every minute and a half, the humidifier every five minutes, the trays every
// hour, the T1-T2 difference every two hours, the sound alarm every six.

#include "intake/SampleText.h"

#include <QDateTime>
#include <QString>

inline constexpr qsizetype kDay = 86'400;
inline constexpr qsizetype kThreeWeeks = 21 * kDay;

inline QString reportSampleLine(qsizetype second)
{
    Readings readings;
    readings.outputs = QStringLiteral("________");
    const auto on = [&readings](int position) {
        readings.outputs[position - 1] = QChar(u'0' + position);
    };
    if (second % (6 * 3600) < 30)
        on(1);
    if (second % 90 < 40)
        on(2);
    if (second % 7200 < 600)
        on(3);
    if (second % 300 < 60)
        on(4);
    if (second % 3600 < 20)
        on(6);
    else if (second % 3600 >= 1800 && second % 3600 < 1820)
        on(5);
    readings.t1 = 370 + int(second % 90) / 10;
    readings.t2 = 365 + int(second % 60) / 10;
    readings.t3 = 296;
    readings.hm = 50 + int(second % 300) / 60;
    static const QDateTime start(QDate(2024, 12, 1), QTime(0, 0, 0));
    return sampleLine(readings, start.addSecs(second));
}
