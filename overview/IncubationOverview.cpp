/*
 * Holds the minute summaries of a period and answers questions about them by index arithmetic, a
 * minute's position in the vector being its time. The gaps are worked out once, in the
 * constructor, and the other methods only read.
 */
#include "overview/IncubationOverview.h"

#include <algorithm>

IncubationOverview::IncubationOverview(QDate first, QDate last, std::vector<MinuteSummary> minutes,
                                       qint64 until, Counts counts)
    : m_first(first)
    , m_last(last)
    , m_minutes(std::move(minutes))
    , m_counts(std::move(counts))
{
    // Sized from m_minutes, since the parameter has been moved from by now.
    findGaps(std::clamp<qint64>(until, 0, qint64(m_minutes.size()) * 60));
}

void IncubationOverview::findGaps(qint64 until)
{
    qint64 previous = 0;
    const auto stretchTo = [this, &previous](qint64 next) {
        if (next - previous >= kMinGapSeconds)
            m_gaps.push_back({previous, next});
    };
    for (size_t i = 0; i < m_minutes.size() && qint64(i) * 60 < until; ++i) {
        const MinuteSummary& m = m_minutes[i];
        if (m.isEmpty())
            continue;
        // Last samples at 50 s and next at 190 s are 140 s apart, so {50, 190} is kept. Silence
        // inside one minute is too short to matter.
        stretchTo(qint64(i) * 60 + m.firstSecond);
        previous = qint64(i) * 60 + m.lastSecond;
    }
    // Closes the stretch still open at the end; with no samples at all it is the whole of 0 to
    // until.
    stretchTo(until);
}

std::optional<double> IncubationOverview::heatingShare(qsizetype hour) const
{
    qint64 samples = 0;
    qint64 heating = 0;
    const qsizetype end = std::min(minuteCount(), (hour + 1) * 60);
    for (qsizetype i = hour * 60; i < end; ++i) {
        samples += m_minutes[size_t(i)].samples;
        heating += m_minutes[size_t(i)].heatingSamples;
    }
    if (samples == 0)
        return std::nullopt;
    return double(heating) / double(samples);
}

QDateTime IncubationOverview::timeAt(qint64 seconds) const
{
    // Built from day and clock time, so each day counts 86400 s whatever the time zone does: 90061
    // is day 1, 01:01:01.
    return QDateTime(m_first.addDays(seconds / 86400),
                     QTime::fromMSecsSinceStartOfDay(int(seconds % 86400) * 1000));
}

qsizetype IncubationOverview::memoryBytes() const
{
    return qsizetype(sizeof(*this) + m_minutes.capacity() * sizeof(MinuteSummary) +
                     m_gaps.capacity() * sizeof(Gap) +
                     m_counts.missingDays.capacity() * sizeof(QDate));
}
