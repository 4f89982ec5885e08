#include "analysis/EventReportRun.h"

#include "samples/SampleLineReaders.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

/// The texts an event line is made of, in order: the date, two blanks, the time, four blanks,
/// the word and the suffix.
struct EventPieces {
    std::array<QStringView, 9> texts;
    size_t count = 0;

    void add(QStringView text) { texts[count++] = text; }
};

EventPieces eventPieces(const SampleFieldTexts& fields, QStringView word, ReportSuffix suffix)
{
    EventPieces pieces;
    for (QStringView text :
         {fields.date, QStringView(u"  "), fields.time, QStringView(u"    "), word})
        pieces.add(text);
    switch (suffix) {
    case ReportSuffix::None:
        break;
    case ReportSuffix::Temperatures:
        for (QStringView text : {QStringView(u"  T1="), fields.temperatures[0],
                                 QStringView(u" T2="), fields.temperatures[1]})
            pieces.add(text);
        break;
    case ReportSuffix::Humidity:
        for (QStringView text : {QStringView(u"  "), fields.hm, QStringView(u"%")})
            pieces.add(text);
        break;
    }
    return pieces;
}

// The word of the first watched output that is on; empty when none is.
QStringView onWord(const QList<std::pair<Output, QString>>& onWords, quint8 outputs)
{
    for (const auto& [output, word] : onWords) {
        if (outputs & Outputs::bit(output))
            return word;
    }
    return {};
}

} // namespace

EventReportRun::EventReportRun(const QList<Report>& reports, Sink sink)
    : m_sink(std::move(sink))
    , m_offWord(Reports::offWord())
{
    m_states.reserve(size_t(reports.size()));
    for (Report report : reports) {
        const ReportColumns& columns = Reports::columns(report);
        QList<std::pair<Output, QString>> onWords;
        for (const auto& [output, word] : columns.onWords)
            onWords.append({output, Reports::translated(word)});
        m_states.push_back({&columns, std::move(onWords), {}, {}, false});
        m_sink(qsizetype(m_states.size()) - 1, Reports::translated(columns.header));
    }
}

void EventReportRun::addLine(QStringView whole)
{
    if (whole.isEmpty())
        return;
    const QStringView line = whole.first(std::min(whole.size(), kReadPrefix));
    // The temperatures' texts are held here, for their points made commas.
    std::array<SampleFields::Temperature, 3> temperatures;
    addLine(Outputs::bits(SampleFields::outs(line)),
            [&] { return SampleFields::texts(line, temperatures); });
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
        QStringView word = onWord(state.onWords, outputs);
        const bool wasOn = std::exchange(state.onBefore, !word.isEmpty());
        if (word.isEmpty() && wasOn)
            word = m_offWord;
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
    for (size_t index = 0; index < m_states.size(); ++index) {
        const State& state = m_states[index];
        if (state.newWord.isEmpty())
            continue;
        // A log whose outputs change every second writes an event for every line: each is
        // copied together in one buffer, with no string of its own.
        const EventPieces pieces = eventPieces(fields, state.newWord, state.columns->suffix);
        qsizetype size = 0;
        for (size_t i = 0; i < pieces.count; ++i)
            size += pieces.texts[i].size();
        m_event.resize(size);
        char16_t* at = reinterpret_cast<char16_t*>(m_event.data());
        for (size_t i = 0; i < pieces.count; ++i)
            at = std::copy(pieces.texts[i].utf16(),
                           pieces.texts[i].utf16() + pieces.texts[i].size(), at);
        m_sink(qsizetype(index), m_event);
    }
}
