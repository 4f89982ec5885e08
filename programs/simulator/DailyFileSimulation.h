#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

/// Weeks of an incubation written straight into daily statistics files, as fast as the
/// machine goes, the way the monitor would have left them: one sample line per reading, the
/// lines kept since the last save appended every few minutes to the file of the save's date,
/// each after a CR LF, in Windows-1251. A power cut stops the incubator and the monitor alike:
/// the lines not yet saved are lost, nothing is written until the power is back, and the save
/// timer starts again from then.
class DailyFileSimulation {
public:
    struct Plan {
        /// The folder of the daily files (the monitor's "log").
        QString logFolder;
        /// The first sample is taken at midnight of this day.
        QDate firstDay;
        /// The last sample is taken just before this moment, and the last save made just
        /// before it, into the file of the last sample's day.
        QDateTime end;
        double samplesPerSecond = 1;
        int saveEveryMinutes = 5;
        std::uint32_t seed = 1;
        double turnEverySeconds = 180;
        double excursionEverySeconds = 0;
        /// Days of the run (1 is the first day) with a power cut, from powerCutStart.
        QList<int> powerCutDays;
        QTime powerCutStart{2, 40};
        int powerCutMinutes = 150;
        /// Days on which the heater burns out at heaterFaultStart and is replaced later.
        QList<int> heaterFaultDays;
        QTime heaterFaultStart{13, 0};
        int heaterFaultMinutes = 90;
    };

    explicit DailyFileSimulation(Plan plan);

    /// Runs the whole plan. A file that cannot be written ends the run with its message.
    Result run();

    /// The files written, in the order they were first written to.
    const QStringList& filesWritten() const { return m_files; }

private:
    /// Times of the run are milliseconds of wall-clock time from the first midnight.
    bool within(const QList<int>& days, QTime start, int minutes, qint64 atMs) const;
    QDateTime wallClock(qint64 ms) const;
    Result save(qint64 atMs);

    Plan m_plan;
    QByteArray m_pending;
    QStringList m_files;
};
