#include "analysis/EventReportRun.h"

#include "intake/SampleLineReaders.h"

namespace {

QString suffix(ReportSuffix kind, QStringView line)
{
    switch (kind) {
    case ReportSuffix::None:
        return {};
    case ReportSuffix::Temperatures:
        return QStringLiteral("  T1=") + get_T1(line) + QStringLiteral(" T2=") + get_T2(line);
    case ReportSuffix::Humidity:
        return QStringLiteral("  ") + get_HM(line) + u'%';
    }
    return {};
}

// The word of the first watched output that is on; empty when none is.
QStringView onWord(const ReportColumns& columns, QStringView outs)
{
    for (const auto& [output, word] : columns.onWords) {
        if (Outputs::isOn(outs, output))
            return word;
    }
    return {};
}

} // namespace

EventReportRun::EventReportRun(const QList<Report>& reports)
{
    m_states.reserve(size_t(reports.size()));
    for (Report report : reports) {
        const ReportColumns& columns = Reports::columns(report);
        m_states.push_back({&columns, {columns.header}, {}, false});
    }
}

void EventReportRun::addLine(QStringView line)
{
    if (line.isEmpty())
        return;
    const QString outs = get_outs(line);
    // Date and time are read only on a line that writes, and then once for all the reports.
    QString dateAndTime;
    for (State& state : m_states) {
        QStringView word = onWord(*state.columns, outs);
        const bool wasOn = state.onBefore;
        state.onBefore = !word.isEmpty();
        if (!state.onBefore && wasOn)
            word = Reports::kOffWord;
        if (word.isEmpty() || word == state.lastWord)
            continue;
        state.lastWord = word;
        if (dateAndTime.isEmpty())
            dateAndTime =
                get_date(line) + QStringLiteral("  ") + get_time(line) + QStringLiteral("    ");
        state.lines.append(dateAndTime + word.toString() + suffix(state.columns->suffix, line));
    }
}

QList<QStringList> EventReportRun::result() const
{
    QList<QStringList> reports;
    reports.reserve(qsizetype(m_states.size()));
    for (const State& state : m_states)
        reports.append(state.lines);
    return reports;
}
