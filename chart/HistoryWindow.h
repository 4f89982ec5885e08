#pragma once

#include "base/Result.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>

class ChartCurves;
class SampleLog;

/// The window of consecutive sample lines that the chart shows, and what the controls around
/// it make of it: the curves rebuilt from the log around a newest line, the labels of both
/// ends, the history bar's arithmetic, the mouse readout, the heating offset and "Очистить".
///
/// Line b + k of the log is drawn at x = k, where b = a - W + 1 for the newest line a and the
/// window length W. The first shown line is b also when b is below 0, so x maps to line b + x
/// everywhere. The begin label shows the first line of the window that has a time (line 0 on,
/// when b is below 0).
class HistoryWindow : public QObject {
    Q_OBJECT

public:
    /// The text of one end label: the line's time, and its date as the hint.
    struct EndLabel {
        QString caption;
        QString hint;
        bool operator==(const EndLabel&) const = default;
    };

    /// What the history bar does after a scroll: the position it is to show, and the newest
    /// line to rebuild around, if any.
    struct ScrollOutcome {
        int position = 0;
        std::optional<qsizetype> rebuildAt;
    };

    /// The mouse readout: a line with its 1-based number, or a value.
    struct Readout {
        QString text;
        bool isValue = false;
    };

    static constexpr int kMinWindowLength = 50;

    HistoryWindow(SampleLog& log, ChartCurves& curves, QObject* parent = nullptr);

    /// W, the number of lines in the window: the x-scale bar's position + 50. 150 at first.
    int windowLength() const { return m_windowLength; }
    void setWindowLength(int length) { m_windowLength = length; }

    /// The heating offset as typed ("38" at first); read anew by each rebuild.
    QString offsetText() const { return m_offsetText; }
    void setOffsetText(const QString& text) { m_offsetText = text; }

    /// Rebuilds the four curves with line a as the newest point (x = W - 1): for each line of
    /// the window that is inside the log and not empty, T1, T2, T3 and the heating term plus
    /// the offset at x = its place in the window. Sets both end labels and shown lines first.
    /// A text that is not a number stops the rebuild there, keeping the points added before
    /// it, and is the failure "'text' is not a valid floating point value". The curves tell
    /// one change, at the end. Right after a rebuild at a - 1 that succeeded, with the log,
    /// the window length and the offset as they were, the same points come from moving the
    /// curves by one line instead of reading the whole window again.
    Result rebuildAround(qsizetype a);

    /// The line drawn at x = 0 and the newest line, as the last rebuild left them; 0 at first.
    qsizetype firstShownLine() const { return m_first; }
    qsizetype lastShownLine() const { return m_last; }

    EndLabel beginLabel() const { return m_begin; }
    EndLabel endLabel() const { return m_end; }

    /// The history bar was scrolled to position on a bar whose maximum is maximum: a position
    /// past the last line comes back to it; from position 1 on, the window is rebuilt around
    /// the line as far from the last line as the position is from the maximum.
    ScrollOutcome scrolled(int position, int maximum) const;

    /// The history bar's hint at position: the line, CR LF, "строка position, всего count".
    /// None while the log has lines beyond the bar's maximum (the hint is then left alone).
    std::optional<QString> barHint(int position, int maximum) const;

    /// What the mouse over the axis values value shows: the line at x (rounded, a half to the
    /// even neighbour) with "    Стр. " and its number when it lies before the newest line,
    /// otherwise y in the form "00.0".
    Readout readout(QPointF value) const;

    /// The x axis' label at x: the time of the line drawn there, without seconds when labels
    /// step apart by a minute or more; empty where there is no line.
    QString timeLabel(double x, double step) const;

    /// "Очистить": clears the temperature curves (the heating curve stays until the next
    /// rebuild) and empties the log. The shown lines and labels stay as they are.
    void clear();

Q_SIGNALS:
    /// The end labels changed.
    void labelsChanged();

private:
    EndLabel labelOf(qsizetype line) const;
    bool movedOnByOneLine(qsizetype a, double offset);
    void estimateSecondsPerLine();

    SampleLog& m_log;
    ChartCurves& m_curves;
    int m_windowLength = 150;
    QString m_offsetText = QStringLiteral("38");
    qsizetype m_first = 0;
    qsizetype m_last = 0;
    EndLabel m_begin{QStringLiteral("00:00:00"), {}};
    EndLabel m_end{QStringLiteral("00:00:00"), {}};
    double m_secondsPerLine = 1;
    /// What the curves hold while they hold exactly a successful rebuild's points.
    struct Built {
        qsizetype newest;
        int length;
        QString offsetText;
    };
    std::optional<Built> m_built;
};
