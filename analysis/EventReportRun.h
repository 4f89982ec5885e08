#pragma once

#include "analysis/Report.h"
#include "samples/SampleLineReaders.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <utility>
#include <vector>

/// One run of output event reports over lines given one at a time, from the first line of a
/// log to its last; several reports share the reading of each line.
///
/// An empty line is skipped and leaves every report as it was. Every other line is read with
/// the field readers, whatever it holds: a line that is not a sample line gives what the
/// readers find in it, and an outputs field too short for a watched position reads as off
/// there. A line on which the watched state is on has the word of the first of the report's
/// watched outputs that is on; an off line right after an on line has "_Выключение"; other
/// off lines have none. A line's word is written when it differs from the last word written,
/// as the date, two blanks, the time, four blanks, the word and the report's suffix. Nothing
/// closes a run still on at the end.
/// The header and the words are in the interface's language, taken at construction.
/// Each report's lines go to the sink as they are found: its header at construction, then its
/// event lines; so nothing of a report is held here, however long it grows.
/// A line is read on its first kReadPrefix characters (a sample line is under 100), so that a
/// line of megabytes, a file without breaks, costs nothing.
class EventReportRun {
public:
    static constexpr qsizetype kReadPrefix = 1024;

    /// sink(report, line) takes a line of the report at that index of reports; the view lasts
    /// only for the call.
    using Sink = std::function<void(qsizetype report, QStringView line)>;

    EventReportRun(const QList<Report>& reports, Sink sink);

    void addLine(QStringView line);

    /// addLine() for a line whose outputs (Outputs::bits of its get_outs) are known without its
    /// text, where reading its fields costs: fieldsOf() gives them, and is called only for a
    /// line that writes an event.
    template <typename FieldsOf> void addLine(quint8 outputs, FieldsOf fieldsOf)
    {
        if (switchTo(outputs))
            write(fieldsOf());
    }

private:
    /// Takes in the outputs of a line; whether the line writes an event in some report.
    bool switchTo(quint8 outputs);
    /// Writes the events of the line switchTo() took last, with its fields.
    void write(const SampleFieldTexts& fields);

    struct State {
        const ReportColumns* columns;
        /// The columns' onWords, translated; the words below point into them.
        QList<std::pair<Output, QString>> onWords;
        QStringView lastWord;
        /// The word the line taken last writes; empty when it writes none.
        QStringView newWord;
        bool onBefore = false;
    };

    Sink m_sink;
    const QString m_offWord;
    std::vector<State> m_states;
    /// The event line being made; one buffer for them all.
    QString m_event;
    /// The outputs of the line taken last; none before the first.
    int m_outputsBefore = -1;
};
