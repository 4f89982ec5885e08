#include "analysis/EventReportRun.h"

#include "intake/SampleLineReaders.h"

#include <algorithm>
#include <utility>

namespace {

void appendSuffix(QString& text, ReportSuffix kind, const SampleFieldTexts& fields)
{
    switch (kind) {
    case ReportSuffix::None:
        return;
    case ReportSuffix::Temperatures:
        text += u"  T1=";
        text += fields.temperatures[0];
        text += u" T2=";
        text += fields.temperatures[1];
        return;
    case ReportSuffix::Humidity:
        text += u"  ";
        text += fields.hm;
        text += u'%';
        return;
    }
}

// The word of the first watched output that is on; empty when none is.
QStringView onWord(const ReportColumns& columns, quint8 outputs)
{
    for (const auto& [output, word] : columns.onWords) {
        if (outputs & Outputs::bit(output))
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
        m_states.push_back({&columns, {columns.header}, {}, {}, false});
    }
}

void EventReportRun::addLine(QStringView whole)
{
    if (whole.isEmpty())
        return;
    const QStringView line = whole.first(std::min(whole.size(), kReadPrefix));
    // The temperatures' texts are held here, for their points made commas.
    std::array<SampleFields::Temperature, 3> temperatures;
    addLine(Outputs::bits(SampleFields::outs(line)), [&] {
        for (size_t i = 0; i < temperatures.size(); ++i)
            temperatures[i] = SampleFields::temperature(line, int(i) + 1);
        return SampleFieldTexts{
            {temperatures[0].view(), temperatures[1].view(), temperatures[2].view()},
            SampleFields::hm(line),
            SampleFields::date(line),
            SampleFields::time(line)};
    });
}

bool EventReportRun::switchTo(quint8 outputs)
{
    // A line with the outputs of the line before leaves every report as it was: each has
    // written the word those outputs give, or has none to write. Most lines are such.
    if (outputs == m_outputsBefore)
        return false;
    m_outputsBefore = outputs;
    bool writes = false;
    for (State& state : m_states) {
        QStringView word = onWord(*state.columns, outputs);
        const bool wasOn = std::exchange(state.onBefore, !word.isEmpty());
        if (word.isEmpty() && wasOn)
            word = Reports::kOffWord;
        state.newWord = word == state.lastWord ? QStringView() : word;
        if (!state.newWord.isEmpty()) {
            state.lastWord = word;
            writes = true;
        }
    }
    return writes;
}

void EventReportRun::write(const SampleFieldTexts& fields)
{
    for (State& state : m_states) {
        if (state.newWord.isEmpty())
            continue;
        // A log whose outputs change every second writes an event for every line: each is
        // made in one string.
        QString event;
        event.reserve(fields.date.size() + fields.time.size() + state.newWord.size() + 24);
        event += fields.date;
        event += u"  ";
        event += fields.time;
        event += u"    ";
        event += state.newWord;
        appendSuffix(event, state.columns->suffix, fields);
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
