#include "analysis/EventReportRun.h"

#include "intake/SampleLineReaders.h"

#include <algorithm>

namespace {

// Event lines are built in place: a log whose output changes every second writes one for
// every line.
void appendSuffix(QString& text, ReportSuffix kind, QStringView line)
{
    switch (kind) {
    case ReportSuffix::None:
        return;
    case ReportSuffix::Temperatures:
        text += u"  T1=";
        text += get_T1(line);
        text += u" T2=";
        text += get_T2(line);
        return;
    case ReportSuffix::Humidity:
        text += u"  ";
        text += get_HM(line);
        text += u'%';
        return;
    }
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

void EventReportRun::addLine(QStringView whole)
{
    if (whole.isEmpty())
        return;
    const QStringView line = whole.first(std::min(whole.size(), kReadPrefix));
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
        if (dateAndTime.isEmpty()) {
            dateAndTime = get_date(line);
            dateAndTime += u"  ";
            dateAndTime += get_time(line);
            dateAndTime += u"    ";
        }
        QString event;
        event.reserve(dateAndTime.size() + word.size() + 20);
        event += dateAndTime;
        event += word;
        appendSuffix(event, state.columns->suffix, line);
        state.lines.append(std::move(event));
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
