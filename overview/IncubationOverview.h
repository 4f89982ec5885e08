#pragma once

#include "overview/MinuteSummary.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

/// The samples of a period of whole days, minute by minute, and the stretches without any:
/// what the overview of an incubation shows. Times inside the period are counted in seconds
/// from its first midnight, by the clock of the sample lines (local time as written).
class IncubationOverview {
public:
    /// A stretch of two minutes or more without a sample: from the last sample before it (or
    /// the period's start) to the first one after it (or the period's end, or the moment of
    /// reading when that comes first).
    struct Gap {
        qint64 start = 0;
        qint64 end = 0;
    };

    /// What the reading found besides the samples.
    struct Counts {
        qsizetype sampleLines = 0;
        /// Lines that are not sample lines, blank ones left aside.
        qsizetype textLines = 0;
        /// Sample lines of times outside the period (late saves of the day before it).
        qsizetype linesOutside = 0;
        /// Days of the period without a daily file.
        QList<QDate> missingDays;
        /// Files that exist and could not be read, each with the reason.
        QStringList unreadableFiles;
    };

    static constexpr qint64 kMinGapSeconds = 120;

    IncubationOverview() = default;

    /// minutes holds one summary per minute of the days first to last; the gaps are found in
    /// it up to `until` seconds from the start (held to the period).
    IncubationOverview(QDate first, QDate last, std::vector<MinuteSummary> minutes, qint64 until,
                       Counts counts);

    QDate firstDay() const { return m_first; }
    QDate lastDay() const { return m_last; }

    qsizetype minuteCount() const { return qsizetype(m_minutes.size()); }
    /// Needs 0 <= index < minuteCount().
    const MinuteSummary& minute(qsizetype index) const { return m_minutes[size_t(index)]; }

    /// The share of samples with the heating on in an hour of the period (hour 0 starts at
    /// the first midnight), from 0 to 1; nothing for an hour without samples.
    std::optional<double> heatingShare(qsizetype hour) const;

    const std::vector<Gap>& gaps() const { return m_gaps; }
    const Counts& counts() const { return m_counts; }

    /// The date and time of a moment given in seconds from the start.
    QDateTime timeAt(qint64 seconds) const;

    /// Bytes held, for the memory budget.
    qsizetype memoryBytes() const;

private:
    void findGaps(qint64 until);

    QDate m_first;
    QDate m_last;
    std::vector<MinuteSummary> m_minutes;
    std::vector<Gap> m_gaps;
    Counts m_counts;
};
