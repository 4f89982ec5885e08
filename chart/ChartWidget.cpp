#include "chart/ChartWidget.h"

#include "chart/ChartColor.h"
#include "chart/ChartCurves.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A press that moves less than this is a click, more a drag.
constexpr int kDragDistance = 4;
// Pixels in a coordinate beyond this are far outside any screen; kept finite for the painter.
constexpr double kFarAway = 1e6;
constexpr int kMarkerSize = 4;
// The labels of a few screens' worth of views; the time labels change as the window moves on.
constexpr qsizetype kKeptLabels = 512;

// The smallest of 1, 2 and 5 times a power of ten that is at least raw.
double niceStep(double raw)
{
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * magnitude >= raw * (1 - 1e-9))
            return m * magnitude;
    }
    return 10 * magnitude;
}

QString degreesText(double value, double step)
{
    if (std::abs(value) < step * 1e-6)
        value = 0;
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    return QString::number(value, 'f', decimals).replace(u'.', u',');
}

double clampedPixel(double value)
{
    return std::clamp(value, -kFarAway, kFarAway);
}

// How far in device pixels a line of the width reaches past its points: half its width, and
// smoothing a pixel further.
double reachOf(int thickLine, double pixelRatio)
{
    return std::ceil(thickLine * pixelRatio / 2) + 2;
}

} // namespace

ChartWidget::ChartWidget(const ChartCurves& curves, QWidget* parent)
    : QWidget(parent)
    , m_curves(curves)
{
    setObjectName(QStringLiteral("GraphM1"));
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_curves, &ChartCurves::changed, this, &ChartWidget::onCurvesChanged);
    updatePlotArea();
}

QSize ChartWidget::sizeHint() const
{
    return {825, 155};
}

void ChartWidget::setMinYValue(double value)
{
    m_view.setMinY(value);
    update();
}

void ChartWidget::setMaxYValue(double value)
{
    m_view.setMaxY(value);
    update();
}

void ChartWidget::setMaxXValue(double value)
{
    m_view.setMaxX(value);
    update();
}

void ChartWidget::setScale(int q)
{
    if (!m_view.setScale(q))
        return;
    Q_EMIT scaleChanged(m_view.scale());
    update();
}

void ChartWidget::setDetails(bool on)
{
    m_details = on;
    update();
}

void ChartWidget::setColor(int bgr)
{
    m_color = bgr;
    update();
}

void ChartWidget::setColorGrid(int bgr)
{
    m_colorGrid = bgr;
    update();
}

void ChartWidget::setXLabelSource(XLabelSource source)
{
    m_xLabels = std::move(source);
    update();
}

void ChartWidget::updatePlotArea()
{
    const QFontMetrics metrics = fontMetrics();
    const int left = metrics.horizontalAdvance(QStringLiteral("-00,0")) + 10;
    // Room above the plot for the unit of the y axis, clear of the top tick's label.
    const int top = metrics.height() * 3 / 2 + 4;
    const int timeWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
    // The room a time label takes along the x axis, with the gap to the next.
    m_xLabelWidth = timeWidth + 16;
    const int right = timeWidth / 2 + 4;
    const int bottom = metrics.height() + 6;
    m_view.setPlotArea(QRectF(left, top, std::max(1, width() - left - right),
                              std::max(1, height() - top - bottom)));
}

void ChartWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updatePlotArea();
}

void ChartWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_labels.clear();
        updatePlotArea();
    }
}

const ChartWidget::Label& ChartWidget::label(const QString& text)
{
    auto found = m_labels.constFind(text);
    if (found != m_labels.constEnd())
        return *found;
    if (m_labels.size() >= kKeptLabels)
        m_labels.clear();
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.prepare(QTransform(), font());
    return *m_labels.insert(text, {shaped, double(fontMetrics().horizontalAdvance(text))});
}

ChartWidget::Mapping ChartWidget::mapping() const
{
    const QRectF plot = m_view.plotArea();
    const ChartView::Interval x = m_view.visibleX();
    const ChartView::Interval y = m_view.visibleY();
    return {plot, x, y, devicePixelRatioF(), plot.width() / x.span(), plot.height() / y.span()};
}

ChartWidget::CurvePlace ChartWidget::place(int curve, const Mapping& mapping)
{
    const CurvePoints& points = m_curves.points(curve);
    if (points.size() < 2 || !(mapping.x.span() > 0) || !(mapping.y.span() > 0))
        return {};
    // Columns of device pixels, so a high-DPI screen keeps its finer detail.
    const double perUnit = mapping.sx * mapping.pixelRatio;
    CurveColumns& columns = m_columns[size_t(curve)];
    columns.update(points, perUnit);
    // The shift in whole device pixels: between two such steps the picture stands still.
    const double shift = std::round(clampedPixel(points.shift() * perUnit));
    return {true, points.epoch(),
            clampedPixel((mapping.plot.left() - mapping.x.low * mapping.sx) * mapping.pixelRatio +
                         shift),
            columns.columns().front().key, columns.columns().back().key, m_curves.colorGraph(curve),
            m_curves.thickLine(curve),
            // Smoothing shows on sparse curves, whose segments slant; a dense one is mostly
            // vertical strokes a device pixel apart, where it costs a fifth of the paint and
            // shows nothing.
            double(columns.vertexCount()) < mapping.plot.width() * mapping.pixelRatio};
}

std::vector<ChartWidget::XTick> ChartWidget::xTicks(const Mapping& mapping) const
{
    std::vector<XTick> ticks;
    const ChartView::Interval x = mapping.x;
    if (!(x.span() > 0))
        return ticks;
    const double dpr = mapping.pixelRatio;
    const double step =
        std::max(1.0, niceStep(x.span() / std::max(1.0, mapping.plot.width() / m_xLabelWidth)));
    for (double v = std::ceil(x.low / step) * step; v <= x.high + 1e-9; v += step) {
        const double px = std::round((mapping.plot.left() + (v - x.low) * mapping.sx) * dpr) / dpr;
        ticks.push_back({px, m_xLabels ? m_xLabels(v, step) : QString::number(v)});
    }
    return ticks;
}

void ChartWidget::onCurvesChanged()
{
    m_view.widenToData(m_curves);
    const std::optional<Change> change = m_changePending ? std::nullopt : changed();
    m_changePending = true;
    if (!change) {
        update();
        return;
    }
    if (change->scroll != 0)
        scroll(change->scroll, 0, plotInterior(m_painted->mapping));
    update(change->area);
}

QRect ChartWidget::plotInterior(const Mapping& mapping)
{
    // Inside the frame, which stands where it is.
    return mapping.plot.toAlignedRect().adjusted(1, 1, 0, 0);
}

std::optional<ChartWidget::Change> ChartWidget::changed()
{
    const Mapping now = mapping();
    if (!m_painted || m_details || now != m_painted->mapping)
        return std::nullopt;
    const double dpr = now.pixelRatio;
    // The curves moved on by whole device pixels: the picture moves with them, the grid and the
    // frame do not. One step for all curves, in whole logical pixels, or a whole paint.
    std::array<CurvePlace, ChartCurves::kCount> places;
    for (int curve = 0; curve < ChartCurves::kCount; ++curve)
        places[size_t(curve)] = place(curve, now);
    std::optional<double> step;
    for (int curve = 0; curve < ChartCurves::kCount; ++curve) {
        const CurvePlace& was = m_painted->curves[size_t(curve)];
        const CurvePlace& is = places[size_t(curve)];
        if (!was.drawn || !is.drawn)
            continue;
        if (step && *step != is.columnZero - was.columnZero)
            return std::nullopt;
        step = is.columnZero - was.columnZero;
    }
    Change change;
    if (step && *step != 0) {
        const double logical = *step / dpr;
        if (logical != std::round(logical) || std::abs(logical) >= plotInterior(now).width() / 2)
            return std::nullopt;
        change.scroll = int(logical);
        for (CurvePlace& was : m_painted->curves) {
            if (was.drawn)
                was.columnZero += *step;
        }
    }
    QRegion& area = change.area;
    const std::vector<XTick> ticks = xTicks(now);
    const QRect plot = now.plot.toAlignedRect();
    const auto sameText = [](const XTick& one, const XTick& other) {
        return one.text == other.text;
    };
    if (!std::equal(ticks.begin(), ticks.end(), m_painted->xTicks.begin(), m_painted->xTicks.end(),
                    sameText))
        area += QRect(0, plot.bottom() + 1, width(), height() - plot.bottom() - 1);

    auto band = [&](double fromDevice, double toDevice) {
        const int left = std::max(plot.left(), int(std::floor(fromDevice / dpr)));
        const int right = std::min(plot.right(), int(std::ceil(toDevice / dpr)));
        if (left <= right)
            area += QRect(left, plot.top(), right - left + 1, plot.height());
    };
    // The widest reach of a curve drawn, for the grid lines a scroll moved.
    double widestReach = 0;
    for (int curve = 0; curve < ChartCurves::kCount; ++curve) {
        const CurvePlace& was = m_painted->curves[size_t(curve)];
        const CurvePlace& is = places[size_t(curve)];
        if (!was.drawn && !is.drawn)
            continue;
        // A scroll made the columns agree.
        if (was.drawn != is.drawn || was.epoch != is.epoch || was.color != is.color ||
            was.thickLine != is.thickLine || was.smooth != is.smooth)
            return std::nullopt;
        const double reach = reachOf(is.thickLine, dpr);
        widestReach = std::max(widestReach, reach);
        // Points came off the front: the segments up to the column after the new front changed.
        band(now.plot.left() * dpr,
             is.columnZero + std::max(was.frontKey, is.frontKey) + 2 + reach);
        // Points came to the back: the segments from the column before the old back changed.
        const std::deque<CurveColumns::Column>& columns = m_columns[size_t(curve)].columns();
        const qint64 oldBack = std::min(was.backKey, is.backKey);
        auto before = columns.rbegin();
        while (before != columns.rend() && before->key >= oldBack)
            ++before;
        const qint64 from = before == columns.rend() ? columns.front().key : before->key;
        band(is.columnZero + from - reach, now.plot.right() * dpr);
    }
    if (change.scroll != 0) {
        // Each grid line of the x axis at its place and where the scroll took it, with the
        // curves' segments across them. What the scroll brings in, it repaints itself.
        const double moved = change.scroll * dpr;
        for (const XTick& tick : ticks) {
            const double at = tick.pixel * dpr;
            band(std::min(at, at + moved) - widestReach - 1,
                 std::max(at, at + moved) + widestReach + 2);
        }
    }
    return change;
}

void ChartWidget::paintEvent(QPaintEvent* event)
{
    m_changePending = false;
    m_view.widenToData(m_curves);
    Painted painted{mapping(), {}, {}};
    for (int curve = 0; curve < ChartCurves::kCount; ++curve)
        painted.curves[size_t(curve)] = place(curve, painted.mapping);
    painted.xTicks = xTicks(painted.mapping);

    QPainter painter(this);
    // Piece by piece: after a scroll the pieces lie far apart, and the curves between them
    // stand on the screen already.
    for (const QRect& area : event->region()) {
        painter.setClipRect(area);
        painter.fillRect(area, ChartColor::toQColor(m_color));
        paintGridAndLabels(painter, painted.mapping, painted.xTicks, area);
        paintCurves(painter, painted, area);
    }
    // The frame over all of it, as four fills on the device pixels a cosmetic stroke of the
    // rectangle takes: at every paint, the stroke cost several times what the fills do.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipping(false);
    const double dpr = painted.mapping.pixelRatio;
    const double hairline = 1 / dpr;
    auto onPixel = [dpr](double logical) { return std::floor(logical * dpr) / dpr; };
    const QRectF& plot = painted.mapping.plot;
    const double left = onPixel(plot.left());
    const double top = onPixel(plot.top());
    const double right = onPixel(plot.right());
    const double bottom = onPixel(plot.bottom());
    for (const QRectF& side : {QRectF(left, top, right - left + hairline, hairline),
                               QRectF(left, bottom, right - left + hairline, hairline),
                               QRectF(left, top, hairline, bottom - top + hairline),
                               QRectF(right, top, hairline, bottom - top + hairline)})
        painter.fillRect(side, Qt::black);
    m_painted = std::move(painted);
}

void ChartWidget::paintGridAndLabels(QPainter& painter, const Mapping& mapping,
                                     const std::vector<XTick>& ticks, const QRect& area)
{
    const QRectF plot = mapping.plot;
    const ChartView::Interval y = mapping.y;
    const QFontMetrics metrics = fontMetrics();
    const QColor grid = ChartColor::toQColor(m_colorGrid);
    // Grid lines one device pixel wide, filled as rectangles: crisp at any pixel ratio, and a
    // solid fill is far cheaper than stroking a line.
    const double dpr = mapping.pixelRatio;
    const double hairline = 1 / dpr;
    // A label drawn by its left end, centred on middle; one clear of the area painted, with room
    // for a glyph that reaches past its advance, is left be.
    const QRectF painted(area);
    const double overhang = metrics.height() / 2.0;
    auto drawLabel = [&](double left, double middle, const Label& label) {
        const QPointF at(left, middle - metrics.height() / 2.0);
        const QRectF reach = QRectF(at, QSizeF(label.width, metrics.height()))
                                 .adjusted(-overhang, -overhang, overhang, overhang);
        if (painted.intersects(reach))
            painter.drawStaticText(at, label.text);
    };
    auto drawLine = [&](const QRectF& line) {
        if (painted.intersects(line))
            painter.fillRect(line, grid);
    };

    painter.setPen(Qt::black);
    // The degrees stand left of the plot, where a repaint of the curves does not reach.
    const bool degreesShown = area.left() < plot.left();
    if (degreesShown) {
        const Label& unit = label(QStringLiteral("°C"));
        drawLabel(plot.left() - 4 - unit.width, plot.top() / 2 - metrics.height() / 4.0, unit);
    }
    if (y.span() > 0) {
        const double step =
            niceStep(y.span() / std::max(1.0, plot.height() / (2.5 * metrics.height())));
        for (double v = std::ceil(y.low / step) * step; v <= y.high + step * 1e-9; v += step) {
            const double py = std::round((plot.bottom() - (v - y.low) * mapping.sy) * dpr) / dpr;
            drawLine(QRectF(plot.left(), py, plot.width(), hairline));
            if (degreesShown) {
                const Label& text = label(degreesText(v, step));
                drawLabel(plot.left() - 4 - text.width, py, text);
            }
        }
    }
    // The times stand below the frame, where a repaint of the curves does not reach.
    const bool timesShown = painted.bottom() > plot.bottom();
    for (const XTick& tick : ticks) {
        drawLine(QRectF(tick.pixel, plot.top(), hairline, plot.height()));
        if (!timesShown || tick.text.isEmpty())
            continue;
        const Label& shown = label(tick.text);
        drawLabel(tick.pixel - shown.width / 2.0, plot.bottom() + 3 + metrics.height() / 2.0,
                  shown);
    }
}

void ChartWidget::paintCurves(QPainter& painter, const Painted& painted, const QRect& area)
{
    const Mapping& mapping = painted.mapping;
    const QRectF plot = mapping.plot;
    const ChartView::Interval y = mapping.y;
    painter.setClipRect(plot.intersected(QRectF(area)));
    const double dpr = mapping.pixelRatio;

    for (int curve = 0; curve < ChartCurves::kCount; ++curve) {
        const CurvePlace& where = painted.curves[size_t(curve)];
        if (!where.drawn)
            continue;
        const CurvePoints& points = m_curves.points(curve);
        const QColor color = ChartColor::toQColor(where.color);
        // Only the columns whose segments can reach into the area painted; every other pixel
        // stays as the last paint left it.
        const double reach = reachOf(where.thickLine, dpr);
        const double firstKey = area.left() * dpr - where.columnZero - reach - 1;
        const double lastKey = (area.right() + 1) * dpr - where.columnZero + reach + 1;

        // Points that fall into one column of device pixels are drawn as the lowest and the
        // highest of them, in their order: the same picture from a fraction of the segments.
        const qint64 first = points.firstSerial();
        // The shift is in columnZero already, in whole device pixels. A point's place is
        // columnZero plus what does not change while it is kept, so a paint after the curve
        // moved on is the earlier one moved by whole pixels, to the last bit.
        const double left = where.columnZero / dpr;
        auto pixelOf = [&](qint64 serial) {
            const qsizetype index = qsizetype(serial - first);
            return QPointF(clampedPixel(left + points.storedX(index) * mapping.sx),
                           clampedPixel(plot.bottom() - (points[index].y() - y.low) * mapping.sy));
        };
        // A point level with the two before it only lengthens their segment: the heating's
        // steps come down to their corners.
        auto add = [this](QPointF pixel) {
            const size_t n = m_pixels.size();
            if (n >= 2 && m_pixels[n - 1].y() == pixel.y() && m_pixels[n - 2].y() == pixel.y())
                m_pixels[n - 1] = pixel;
            else
                m_pixels.push_back(pixel);
        };
        m_pixels.clear();
        const CurveColumns& columns = m_columns[size_t(curve)];
        const auto byKey = [](const CurveColumns::Column& column, double key) {
            return double(column.key) < key;
        };
        // With the columns either side: a segment can cross a narrow area from outside to
        // outside.
        const auto begin = columns.columns().begin();
        const auto end = columns.columns().end();
        auto column = std::lower_bound(begin, end, firstKey, byKey);
        if (column != begin)
            --column;
        bool past = false;
        for (; column != end && !past; ++column) {
            past = double(column->key) > lastKey;
            const qint64 earlier = std::min(column->lowest, column->highest);
            const qint64 later = std::max(column->lowest, column->highest);
            add(pixelOf(earlier));
            if (later != earlier)
                add(pixelOf(later));
        }
        painter.setPen(QPen(color, where.thickLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setRenderHint(QPainter::Antialiasing, where.smooth);
        painter.drawPolyline(m_pixels.data(), int(m_pixels.size()));

        if (m_details) {
            for (qint64 serial = first; serial < first + points.size(); ++serial) {
                const QPointF pixel = pixelOf(serial);
                if (plot.contains(pixel))
                    painter.fillRect(QRectF(pixel.x() - kMarkerSize / 2.0,
                                            pixel.y() - kMarkerSize / 2.0, kMarkerSize,
                                            kMarkerSize),
                                     color);
            }
        }
    }
}

void ChartWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressedAt = m_lastDragAt = event->position().toPoint();
    m_dragged = false;
    m_view.setZoomCentre(event->position());
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        if ((at - m_pressedAt).manhattanLength() >= kDragDistance)
            m_dragged = true;
        if (m_dragged) {
            panByPixels(at - m_lastDragAt);
            m_lastDragAt = at;
        }
    }
    Q_EMIT mouseMoved(at);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragged)
        return;
    if (event->button() == Qt::LeftButton)
        setScale(m_view.scale() + ChartView::kStepScale);
    else if (event->button() == Qt::RightButton)
        setScale(m_view.scale() - ChartView::kStepScale);
}

void ChartWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    m_view.setZoomCentre(event->position());
    setScale(m_view.scale() + (delta > 0 ? 1 : -1) * ChartView::kStepScale / 2);
    event->accept();
}

void ChartWidget::keyPressEvent(QKeyEvent* event)
{
    const QRectF plot = m_view.plotArea();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setScale(m_view.scale() + ChartView::kStepScale);
        break;
    case Qt::Key_Minus:
        setScale(m_view.scale() - ChartView::kStepScale);
        break;
    // A key moves the view by a tenth of the plot area; the picture follows the key.
    case Qt::Key_Left:
        panByPixels({plot.width() / 10, 0});
        break;
    case Qt::Key_Right:
        panByPixels({-plot.width() / 10, 0});
        break;
    case Qt::Key_Up:
        panByPixels({0, plot.height() / 10});
        break;
    case Qt::Key_Down:
        panByPixels({0, -plot.height() / 10});
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
}

void ChartWidget::panByPixels(QPointF delta)
{
    const QPointF from = m_view.valueAtPoint({0, 0});
    const QPointF to = m_view.valueAtPoint(delta);
    m_view.pan(from.x() - to.x(), from.y() - to.y());
    update();
}
