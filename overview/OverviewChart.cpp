/*
 * Draws a whole incubation as three stacked panels, one column of merged minutes per pixel, with a
 * readout that follows the pointer. Setting an overview or resizing the widget rebuilds m_columns,
 * and painting, hovering and double clicks work from those columns. paintEvent fits the scales to
 * them first and then calls the painting methods from background to foreground. Columns and x
 * positions share the left edge of plotArea() as their origin, and an empty m_columns stands for
 * nothing to show.
 */
#include "overview/OverviewChart.h"

#include "base/DecimalNumber.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kLeftMargin = 52;
constexpr int kRightMargin = 12;
constexpr int kTopMargin = 8;
constexpr int kBottomMargin = 22;
constexpr int kPanelSpacing = 10;

const QColor kT1Colour(200, 40, 40);
const QColor kT2Colour(30, 90, 200);
const QColor kHumidityColour(20, 140, 70);
const QColor kHeatingColour(230, 130, 20);
const QColor kOutsideColour(255, 0, 0);
const QColor kGapColour(120, 120, 120, 70);

QString tenths(double value)
{
    return DecimalNumber::formatTenthsShort(int(std::lround(value)));
}

// A step of 1, 2 or 5 times a power of ten that gives about `count` ticks over the range.
double niceStep(double range, int count)
{
    // The range has to be above zero for the logarithm. A range of 1.4 with 2 ticks gives raw 0.7
    // and power 0.1; 0.1, 0.2 and 0.5 are all too small, so the step becomes 10 * 0.1 = 1.
    const double raw = range / std::max(1, count);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw)
            return factor * power;
    }
    return 10 * power;
}

// low, high and the ticks are in the readings' own unit; unit says how many of those make one
// labelled unit, 10 for tenths of a degree. y is a function because the heating panel has no
// Scale.
void paintAxis(QPainter& painter, double low, double high, const QRect& area, double unit,
               const QString& name, auto y)
{
    painter.setPen(QColor(90, 90, 90));
    // From 371 to 381 tenths on 160 rows: 1 degree over 4 ticks asks for 0.25, so the step is 0.5
    // degrees, or 5 tenths, and the ticks fall on 375 and 380.
    const double step = niceStep((high - low) / unit, std::max(2, area.height() / 40)) * unit;
    for (double tick = std::ceil(low / step) * step; tick <= high; tick += step) {
        const int at = int(y(tick));
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(area.left(), at, area.right(), at);
        // The axis' name takes the top left corner.
        if (at < area.top() + 16)
            continue;
        painter.setPen(QColor(90, 90, 90));
        const QString label = unit == 10 ? tenths(tick) : QString::number(std::lround(tick));
        painter.drawText(QRect(0, at - 8, kLeftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                         label);
    }
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRect(2, area.top(), kLeftMargin, 16), Qt::AlignLeft | Qt::AlignTop, name);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

// Marked for the translations, translated where painted.
const char* const kTemperatureLegend =
    QT_TRANSLATE_NOOP("OverviewChart", "Температура, °C: T1 — красный, T2 — синий; полоса — от "
                                       "мин. до макс. за столбец, линия — средняя, красным — за "
                                       "пределами");
const char* const kHumidityLegend =
    QT_TRANSLATE_NOOP("OverviewChart", "Влажность, %: полоса — от мин. до макс. за столбец, "
                                       "линия — средняя, красным — за пределами");
constexpr int kLegendFlags = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;

// Measuring and painting a legend both go through this room, so that the text wraps alike and the
// height reserved fits what is drawn.
QRect legendRoom(const QRect& area)
{
    return area.adjusted(kLeftMargin, 2, -6, 0);
}

// The rows that a panel's legend takes from its top.
int legendHeight(const QFontMetrics& metrics, const QRect& area, const QString& text)
{
    return metrics.boundingRect(legendRoom(area), kLegendFlags, text).bottom() - area.top() + 3;
}

// What a panel shows, in its top right corner, readable over what is drawn beneath; a text
// too long for the panel's width goes on in a second line.
void paintLegend(QPainter& painter, const QRect& area, const QString& text)
{
    const QRect box = painter.fontMetrics().boundingRect(legendRoom(area), kLegendFlags, text);
    painter.fillRect(box.adjusted(-4, 0, 4, 0), QColor(255, 255, 255, 210));
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(legendRoom(area), kLegendFlags, text);
}

// One vertical stroke per column from low to high; red, and long enough to show beside the
// mean's line, when the alarm would have latched in that minute.
void paintBand(QPainter& painter, int x, double yLow, double yHigh, bool outside,
               const QColor& colour)
{
    // y grows downwards, so the high reading is the top. Rounding outwards keeps a flat band at
    // least one pixel long; a flat red one at row 100 runs from 98 to 102.
    const int top = int(std::floor(yHigh));
    const int bottom = std::max(top, int(std::ceil(yLow)));
    if (!outside) {
        painter.setPen(colour);
        painter.drawLine(x, top, x, bottom);
        return;
    }
    painter.setPen(kOutsideColour);
    painter.drawLine(x, top - 2, x, bottom + 2);
}

QColor light(QColor colour)
{
    colour.setAlpha(90);
    return colour;
}

} // namespace

// low falls on the area's last row and high on its first, as bottom() is top() + height() - 1.
// high must differ from low; the padding in paintEvent sees to that.
double OverviewChart::Scale::y(double value) const
{
    return area.bottom() - (value - low) / (high - low) * (area.height() - 1);
}

OverviewChart::OverviewChart(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setMinimumSize(400, 300);
    // Qt leaves the background alone with this attribute, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OverviewChart::setOverview(std::shared_ptr<const IncubationOverview> overview)
{
    m_overview = std::move(overview);
    // Comes after the exchange because the columns are merged from m_overview; a null overview
    // leaves them empty.
    rebuildColumns();
    update();
}

void OverviewChart::setLimits(const AlarmLimits& limits)
{
    // The columns hold ranges and not verdicts, so new limits need no rebuilding, just a repaint.
    m_limits = limits;
    update();
}

QRect OverviewChart::plotArea() const
{
    return rect().adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

void OverviewChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuildColumns();
}

void OverviewChart::rebuildColumns()
{
    // Cleared before the early return, so that no columns outlive their overview: columnAt() then
    // answers -1 and its callers do not reach a null m_overview.
    m_columns.clear();
    const QRect area = plotArea();
    if (!m_overview || m_overview->minuteCount() == 0 || area.width() <= 0)
        return;
    const qsizetype minutes = m_overview->minuteCount();
    m_columns.resize(size_t(area.width()));
    for (int c = 0; c < area.width(); ++c) {
        Column& column = m_columns[size_t(c)];
        // Neighbouring columns share a boundary, so no minute is left out: 4320 minutes over 800
        // pixels give 0 to 5, 5 to 10, 10 to 16, with the end excluded.
        column.firstMinute = qsizetype(c) * minutes / area.width();
        // With more pixels than minutes a column could come out empty; the + 1 gives it one
        // minute, which neighbours may repeat. The end stays within the period, as firstMinute is
        // at most minutes - 1.
        column.endMinute =
            std::max(column.firstMinute + 1, qsizetype(c + 1) * minutes / area.width());
        for (qsizetype m = column.firstMinute; m < column.endMinute; ++m)
            column.summary.merge(m_overview->minute(m));
    }
}

// Does not hold the moment to the plot: over two days and 800 pixels, 43200 seconds land 200
// pixels from the left, and the period's end one pixel past the last column.
int OverviewChart::xOf(qint64 seconds) const
{
    const QRect area = plotArea();
    if (!m_overview || m_overview->minuteCount() == 0)
        return area.left();
    return area.left() +
           int(double(seconds) / double(m_overview->minuteCount() * 60) * area.width());
}

// -1 stands for outside the plot or nothing loaded. An index from 0 up also means that m_overview
// is set, which dayAt(), readoutAt() and the double click rely on.
qsizetype OverviewChart::columnAt(int x) const
{
    const qsizetype c = x - plotArea().left();
    return c >= 0 && c < qsizetype(m_columns.size()) ? c : -1;
}

QDate OverviewChart::dayAt(int x) const
{
    const qsizetype c = columnAt(x);
    if (c < 0)
        return {};
    return m_overview->firstDay().addDays(m_columns[size_t(c)].firstMinute / 1440);
}

QString OverviewChart::readoutAt(int x) const
{
    const qsizetype c = columnAt(x);
    if (c < 0)
        return {};
    const Column& column = m_columns[size_t(c)];
    const QDateTime from = m_overview->timeAt(column.firstMinute * 60);
    // endMinute is excluded, so the last minute shown starts 60 seconds earlier: minutes 10 to 16
    // read 00:10 – 00:15. A column of one minute shows a single time.
    const QDateTime to = m_overview->timeAt(column.endMinute * 60 - 60);
    QString text = from.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    if (column.endMinute - column.firstMinute > 1)
        text += QStringLiteral(" – ") + to.toString(from.date() == to.date()
                                                        ? QStringLiteral("hh:mm")
                                                        : QStringLiteral("dd.MM.yyyy hh:mm"));
    const MinuteSummary& m = column.summary;
    // The one hint of the chart, at the end of its readout rather than in a tooltip beside it.
    const QString openHint = QStringLiteral("\n\n") + tr("Двойной щелчок открывает файл этого дня");
    // Has to return before the means and the heating's share, which divide by the number of
    // samples.
    if (m.isEmpty())
        return text + u'\n' + tr("нет данных") + openHint;
    const auto range = [](int low, int high, double mean) {
        return tr("%1 … %2 °C, среднее %3").arg(tenths(low), tenths(high), tenths(mean));
    };
    text += QStringLiteral("\nT1: ") + range(m.t1Min, m.t1Max, m.t1Mean());
    text += QStringLiteral("\nT2: ") + range(m.t2Min, m.t2Max, m.t2Mean());
    text += u'\n' + tr("Влажность: %1")
                        .arg(m.hasHumidity() ? tr("%1 … %2 %, среднее %3 %")
                                                   .arg(m.hmMin)
                                                   .arg(m.hmMax)
                                                   .arg(std::lround(m.hmMean()))
                                             : tr("нет"));
    text +=
        u'\n' + tr("Нагрев: %1 % времени").arg(std::lround(100.0 * m.heatingSamples / m.samples));
    return text + openHint;
}

void OverviewChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect area = plotArea();
    if (!m_overview || m_columns.empty()) {
        painter.setPen(Qt::darkGray);
        painter.drawText(rect(), Qt::AlignCenter, tr("Нет данных"));
        return;
    }

    // The heating takes the rows that the other two panels and the spacing leave. Of 420 rows, 400
    // are usable: 232 go to the temperatures, 108 to the humidity and 61 to the heating.
    const int usable = area.height() - 2 * kPanelSpacing;
    const int temperatureHeight = usable * 58 / 100;
    const int humidityHeight = usable * 27 / 100;
    const QRect temperatureArea(area.left(), area.top(), area.width(), temperatureHeight);
    const QRect humidityArea(area.left(), temperatureArea.bottom() + kPanelSpacing, area.width(),
                             humidityHeight);
    const QRect heatingArea(area.left(), humidityArea.bottom() + kPanelSpacing, area.width(),
                            area.bottom() - humidityArea.bottom() - kPanelSpacing);

    // The axes fit the readings; without any, an incubator's usual range.
    Scale temperature{370, 380, temperatureArea};
    Scale humidity{40, 70, humidityArea};
    // The first reading replaces the usual range instead of widening it: readings from 375 to 378
    // give just that, not 370 to 380.
    bool anyTemperature = false;
    bool anyHumidity = false;
    for (const Column& column : m_columns) {
        const MinuteSummary& m = column.summary;
        if (!m.isEmpty()) {
            const double low = std::min(m.t1Min, m.t2Min);
            const double high = std::max(m.t1Max, m.t2Max);
            temperature.low = anyTemperature ? std::min(temperature.low, low) : low;
            temperature.high = anyTemperature ? std::max(temperature.high, high) : high;
            anyTemperature = true;
        }
        if (m.hasHumidity()) {
            humidity.low = anyHumidity ? std::min<double>(humidity.low, m.hmMin) : m.hmMin;
            humidity.high = anyHumidity ? std::max<double>(humidity.high, m.hmMax) : m.hmMax;
            anyHumidity = true;
        }
    }
    // Widens a scale by 5 % on each side, and by no less than least, so that equal readings still
    // leave a range to divide by.
    const auto pad = [&painter](Scale& scale, double least, const QString& legend) {
        const double margin = std::max(least, (scale.high - scale.low) * 0.05);
        scale.low -= margin;
        scale.high += margin;
        // The readings keep below the legend: under its box a band would look washed out.
        const int room = legendHeight(painter.fontMetrics(), scale.area, legend);
        // Adds the range that the legend's rows are worth: 20 units on 200 rows with 20 taken grow
        // by 20 * 20 / 180 = 2.22, a tenth of the new 22.22. A panel no taller than its legend is
        // left alone, as the divisor would not be positive.
        if (const int below = scale.area.height() - room; below > 0)
            scale.high += (scale.high - scale.low) * room / below;
    };
    pad(temperature, 2, tr(kTemperatureLegend));
    pad(humidity, 2, tr(kHumidityLegend));

    paintAxis(painter, temperature.low, temperature.high, temperatureArea, 10, QStringLiteral("°C"),
              [&](double v) { return temperature.y(v); });
    paintAxis(painter, humidity.low, humidity.high, humidityArea, 1, QStringLiteral("%"),
              [&](double v) { return humidity.y(v); });
    paintAxis(painter, 0, 100, heatingArea, 1, QStringLiteral("%"), [&](double v) {
        return heatingArea.bottom() - v / 100 * (heatingArea.height() - 1);
    });

    // Painted from back to front: shading and limits lie under the bands, and the readout comes
    // last to cover everything.
    paintGaps(painter, area);
    // The limits, where they fall inside the axes.
    painter.setPen(QPen(light(kOutsideColour), 1, Qt::DashLine));
    for (const auto& [scale, value] :
         {std::pair{&temperature, m_limits.t1Low}, std::pair{&temperature, m_limits.t1High},
          std::pair{&humidity, m_limits.hmLow}, std::pair{&humidity, m_limits.hmHigh}}) {
        if (value > scale->low && value < scale->high)
            painter.drawLine(area.left(), int(scale->y(value)), area.right(), int(scale->y(value)));
    }
    paintTemperatures(painter, temperature);
    paintHumidity(painter, humidity);
    paintHeating(painter, heatingArea);
    paintDays(painter, area);
    paintReadout(painter);
}

void OverviewChart::paintGaps(QPainter& painter, const QRect& area) const
{
    for (const IncubationOverview::Gap& gap : m_overview->gaps()) {
        const int left = xOf(gap.start);
        // Over 21 days on 800 pixels a pixel is 2268 seconds, so a gap of 120 can begin and end on
        // the same x; one pixel keeps it visible.
        const int right = std::max(left + 1, xOf(gap.end));
        painter.fillRect(QRect(left, area.top(), right - left, area.height()), kGapColour);
    }
}

void OverviewChart::paintTemperatures(QPainter& painter, const Scale& scale) const
{
    const int left = plotArea().left();
    // T2 goes first, so that T1 lies on top where they overlap; within each, the bands come before
    // the line of the mean.
    for (const auto& [colour, first] : {std::pair{kT2Colour, false}, std::pair{kT1Colour, true}}) {
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const MinuteSummary& m = m_columns[c].summary;
            if (m.isEmpty())
                continue;
            paintBand(painter, left + int(c), scale.y(first ? m.t1Min : m.t2Min),
                      scale.y(first ? m.t1Max : m.t2Max),
                      first ? m.t1Outside(m_limits) : m.t2Outside(m_limits), light(colour));
        }
        QPainterPath mean;
        bool drawing = false;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const MinuteSummary& m = m_columns[c].summary;
            if (m.isEmpty()) {
                // Lifts the pen: the next column with samples starts a new stretch, so the line
                // does not bridge missing data.
                drawing = false;
                continue;
            }
            // The merged sums make this the mean over the column's samples, not over the means of
            // its minutes.
            const QPointF point(left + double(c), scale.y(first ? m.t1Mean() : m.t2Mean()));
            drawing ? mean.lineTo(point) : mean.moveTo(point);
            drawing = true;
        }
        painter.setPen(QPen(colour, 1.2));
        painter.drawPath(mean);
    }
    paintLegend(painter, scale.area, tr(kTemperatureLegend));
}

void OverviewChart::paintHumidity(QPainter& painter, const Scale& scale) const
{
    const int left = plotArea().left();
    QPainterPath mean;
    bool drawing = false;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const MinuteSummary& m = m_columns[c].summary;
        if (!m.hasHumidity()) {
            // A minute of humidities outside the table only: its mark at the foot of the axis.
            if (m.hmOutside(m_limits))
                paintBand(painter, left + int(c), scale.area.bottom(), scale.area.bottom() - 3,
                          true, kOutsideColour);
            drawing = false;
            continue;
        }
        // Can be red with both ends inside the limits, when the column also has a humidity of -1
        // that counts as outside.
        paintBand(painter, left + int(c), scale.y(m.hmMin), scale.y(m.hmMax), m.hmOutside(m_limits),
                  light(kHumidityColour));
        const QPointF point(left + double(c), scale.y(m.hmMean()));
        drawing ? mean.lineTo(point) : mean.moveTo(point);
        drawing = true;
    }
    painter.setPen(QPen(kHumidityColour, 1.2));
    painter.drawPath(mean);
    paintLegend(painter, scale.area, tr(kHumidityLegend));
}

void OverviewChart::paintHeating(QPainter& painter, const QRect& area) const
{
    const qsizetype hours = m_overview->minuteCount() / 60;
    for (qsizetype hour = 0; hour < hours; ++hour) {
        const auto share = m_overview->heatingShare(hour);
        if (!share)
            continue;
        const int left = xOf(hour * 3600);
        // One pixel parts the bars while there are fewer than 200 hours: 24 on 720 pixels get 29
        // of their 30 each. No bar is thinner than a pixel.
        const int right = std::max(left + 1, xOf((hour + 1) * 3600) - (hours < 200 ? 1 : 0));
        const int height = int(std::lround(*share * (area.height() - 1)));
        painter.fillRect(QRect(left, area.bottom() - height + 1, right - left, height),
                         kHeatingColour);
    }
    paintLegend(painter, area, tr("Нагрев, % времени за час"));
}

void OverviewChart::paintDays(QPainter& painter, const QRect& area) const
{
    const qsizetype days = m_overview->minuteCount() / 1440;
    const int dayWidth = int(area.width() / std::max<qsizetype>(1, days));
    // Every day labelled when there is room, else every second, third...
    const int every = std::max(1, (38 + dayWidth - 1) / std::max(1, dayWidth));
    for (qsizetype day = 0; day < days; ++day) {
        const int x = xOf(day * 86400);
        painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
        if (day > 0)
            painter.drawLine(x, area.top(), x, area.bottom());
        if (day % every != 0)
            continue;
        painter.setPen(QColor(60, 60, 60));
        // Centred under its own day; a wider label spills over to both sides.
        painter.drawText(QRect(x, area.bottom() + 3, dayWidth, kBottomMargin - 4),
                         Qt::AlignHCenter | Qt::AlignTop,
                         m_overview->firstDay().addDays(day).toString(QStringLiteral("dd.MM")));
    }
}

void OverviewChart::paintReadout(QPainter& painter) const
{
    // Empty whenever m_hoverX is off the plot, which keeps the line from being drawn there too.
    const QString text = readoutAt(m_hoverX);
    if (text.isEmpty())
        return;
    const QRect area = plotArea();
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1, Qt::DashLine));
    painter.drawLine(m_hoverX, area.top(), m_hoverX, area.bottom());

    const QRect bounds =
        painter.fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft, text);
    QRect box = bounds.adjusted(-6, -4, 6, 4);
    box.moveTopLeft(QPoint(m_hoverX + 12, area.top() + 24));
    if (box.right() > area.right())
        box.moveRight(m_hoverX - 12);
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(QColor(255, 255, 240, 235));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box.adjusted(6, 4, -6, -4), Qt::AlignLeft, text);
}

void OverviewChart::mouseMoveEvent(QMouseEvent* event)
{
    m_hoverX = event->position().toPoint().x();
    update();
}

void OverviewChart::leaveEvent(QEvent*)
{
    // -1 lies left of the plot, so readoutAt() answers with an empty text.
    m_hoverX = -1;
    update();
}

void OverviewChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    const qsizetype c = columnAt(event->position().toPoint().x());
    if (c >= 0) {
        // The column's middle: nearest on average to the moment under the pointer.
        const Column& column = m_columns[size_t(c)];
        // Half the sum of the two minutes times 60 seconds is the sum times 30: minutes 10 and 16
        // give 780 seconds, 00:13.
        const QDateTime at = m_overview->timeAt((column.firstMinute + column.endMinute) * 30);
        Q_EMIT dayDoubleClicked(at.date(), at.time());
    }
}
