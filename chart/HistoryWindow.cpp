/*
 * Fills the chart's curves from a window of log lines, x being a line's place in the window, and
 * turns x back into a line for the readout and the time labels. A scroll bar position goes through
 * scrolled() to get the line for rebuildAround(), which sets the window's bounds that readout()
 * and timeLabel() count from. m_built describes the points now in the curves; while it holds, a
 * step of one line shifts them instead of reading the whole window again.
 */
#include "chart/HistoryWindow.h"

#include "base/DecimalNumber.h"
#include "chart/ChartCurves.h"
#include "samples/SampleLineReaders.h"
#include "samples/SampleLog.h"

#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

// These number the curves in ChartCurves, and T1 to T3 also index ChartValues::temperatures, so
// the loops below depend on this order.
enum Curve { T1, T2, T3, Heating };

Result notANumber(const QString& text)
{
    return Result::failure(u'\'' + text + QStringLiteral("' is not a valid floating point value"));
}

// The readers give the time as "h:mm:ss".
std::optional<int> secondsOfDay(const QString& time)
{
    const QTime parsed = QTime::fromString(time, QStringLiteral("h:mm:ss"));
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.msecsSinceStartOfDay() / 1000;
}

} // namespace

HistoryWindow::HistoryWindow(SampleLog& log, ChartCurves& curves, QObject* parent)
    : QObject(parent)
    , m_log(log)
    , m_curves(curves)
{
    // Any change of the lines already in the log makes the curves' points stale for moving on.
    const auto forget = [this] { m_built.reset(); };
    connect(&m_log, &SampleLog::linesReplaced, this, forget);
    connect(&m_log, &SampleLog::logReset, this, forget);
    connect(&m_log, &SampleLog::logCleared, this, forget);
}

HistoryWindow::EndLabel HistoryWindow::labelOf(qsizetype line) const
{
    const QString text = m_log.lineStart(line, SampleLines::kFieldPrefix);
    return {get_time(text), get_date(text)};
}

Result HistoryWindow::rebuildAround(qsizetype a)
{
    const int w = m_windowLength;
    m_end = labelOf(a);
    m_last = a;
    const qsizetype b = a - w + 1;
    m_first = b;
    // An opened daily file starts with an empty line: the label takes the first time shown.
    m_begin = {};
    for (qsizetype line = std::max<qsizetype>(b, 0);
         line <= a && m_begin.caption.trimmed().isEmpty(); ++line)
        m_begin = labelOf(line);
    Q_EMIT labelsChanged();

    // The offset is the same text for every point; read once, failing where it is first used.
    const std::optional<double> offset = DecimalNumber::parseDecimal(m_offsetText);
    // movedOnByOneLine() comes last because it changes the curves, which is right only once the
    // other conditions hold. This path keeps the seconds per line of the last full build.
    if (m_built && m_built->newest == a - 1 && m_built->length == w &&
        m_built->offsetText == m_offsetText && offset && movedOnByOneLine(a, *offset)) {
        m_built = Built{a, w, m_offsetText};
        return {};
    }

    Result result;
    m_curves.beginUpdate();
    for (int curve = T1; curve <= Heating; ++curve)
        m_curves.clearPoints(curve);
    for (int k = 0; k < w && result; ++k) {
        const qsizetype c = b + k;
        if (c < 0)
            continue;
        const std::optional<ChartValues> read = m_log.chartValues(c);
        // A line without values still uses up its k, so the later points keep their places.
        if (!read)
            continue;
        const ChartValues& values = *read;
        for (int curve = T1; curve <= T3; ++curve) {
            const std::optional<double>& value = values.temperatures[size_t(curve)];
            // The line's text is fetched only here, to quote the field that failed.
            if (!value) {
                const QString line = m_log.lineStart(c, SampleLines::kFieldPrefix);
                const QString field = curve == T1   ? get_T1(line)
                                      : curve == T2 ? get_T2(line)
                                                    : get_T3(line);
                result = notANumber(field);
                break;
            }
            m_curves.addPoint(curve, k, *value);
        }
        if (!result)
            break;
        if (!offset) {
            result = notANumber(m_offsetText);
            break;
        }
        m_curves.addPoint(Heating, k, values.heating + *offset);
    }
    m_curves.endUpdate();
    // A failed build leaves the curves partly filled, so the next call must not shift them.
    if (result)
        m_built = Built{a, w, m_offsetText};
    else
        m_built.reset();
    estimateSecondsPerLine();
    return result;
}

// Returns false only before touching the curves, so the caller can still do a full rebuild.
bool HistoryWindow::movedOnByOneLine(qsizetype a, double offset)
{
    const std::optional<ChartValues> values = m_log.chartValues(a);
    if (values) {
        // A line that stops the rebuild takes the full one, which tells its error.
        for (const std::optional<double>& value : values->temperatures) {
            if (!value)
                return false;
        }
    }
    m_curves.beginUpdate();
    // The line at x = 0 leaves the window; every other keeps its point, one place further left.
    for (int curve = T1; curve <= Heating; ++curve)
        m_curves.shiftPoints(curve, -1, 0);
    // Without values the shift alone leaves the last place empty, as the full rebuild does.
    if (values) {
        const double x = m_windowLength - 1;
        for (int curve = T1; curve <= T3; ++curve)
            m_curves.addPoint(curve, x, *values->temperatures[size_t(curve)]);
        m_curves.addPoint(Heating, x, values->heating + offset);
    }
    m_curves.endUpdate();
    return true;
}

void HistoryWindow::estimateSecondsPerLine()
{
    const qsizetype first = std::max<qsizetype>(m_first, 0);
    const std::optional<int> from =
        secondsOfDay(get_time(m_log.lineStart(first, SampleLines::kFieldPrefix)));
    const std::optional<int> to =
        secondsOfDay(get_time(m_log.lineStart(m_last, SampleLines::kFieldPrefix)));
    // Keeps the previous estimate when a time can't be read or the window has a single line, which
    // would divide by zero.
    if (!from || !to || m_last <= first)
        return;
    int seconds = *to - *from;
    // The window ran past midnight: from 23:59:50 to 0:00:10 gives -86380, corrected to 20
    // seconds.
    if (seconds < 0)
        seconds += 24 * 60 * 60;
    m_secondsPerLine = double(seconds) / double(m_last - first);
}

HistoryWindow::ScrollOutcome HistoryWindow::scrolled(int position, int maximum) const
{
    const qsizetype last = m_log.lineCount() - 1;
    ScrollOutcome outcome{position, std::nullopt};
    if (last < position)
        outcome.position = int(std::max<qsizetype>(last, 0));
    // At position 0, which an empty log also ends up with, no rebuild is asked for.
    if (outcome.position <= 0)
        return outcome;
    outcome.rebuildAt = last - (maximum - outcome.position);
    return outcome;
}

std::optional<QString> HistoryWindow::barHint(int position, int maximum) const
{
    // Once the log has outgrown the bar, a position no longer equals the line number used below.
    if (m_log.lineCount() - 1 > maximum)
        return std::nullopt;
    return m_log.line(position) + QStringLiteral("\r\n") +
           tr("строка %1, всего %2").arg(position).arg(m_log.lineCount());
}

HistoryWindow::Readout HistoryWindow::readout(QPointF value) const
{
    // Far outside the data the index is meaningless; it only has to stay an integer.
    const double r = std::nearbyint(std::clamp(value.x(), -1e15, 1e15));
    const qsizetype i = m_first + qsizetype(r);
    // After "Очистить" the window stays where it was, over lines the log no longer has.
    if (i < std::min(m_last, m_log.lineCount()))
        return {m_log.line(i) + QStringLiteral("    ") + tr("Стр. %1").arg(i + 1), false};
    // From the window's newest line rightwards the y value is shown instead, in tenths: 23.46
    // becomes 235. The clamp keeps the product within an int.
    return {DecimalNumber::formatTenths(int(std::lround(std::clamp(value.y(), -1e8, 1e8) * 10))),
            true};
}

QString HistoryWindow::timeLabel(double x, double step) const
{
    const qsizetype index = m_first + qsizetype(std::lround(x));
    QString time = get_time(m_log.lineStart(index, SampleLines::kFieldPrefix));
    // Labels a minute or more apart lose their seconds: at 2 seconds a line, a step of 30 turns
    // "9:05:30" into "9:05".
    if (step * m_secondsPerLine >= 60 && time.size() > 3 && time[time.size() - 3] == u':')
        time.chop(3);
    return time;
}

void HistoryWindow::clear()
{
    // The points it describes are about to go, so the next rebuildAround() has to fill the curves
    // afresh.
    m_built.reset();
    m_curves.beginUpdate();
    for (int curve = T1; curve <= T3; ++curve)
        m_curves.clearPoints(curve);
    m_curves.endUpdate();
    m_log.clear();
}
