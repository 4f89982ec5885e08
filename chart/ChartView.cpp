/*
 * Turns chart pixels into axis values and back, and keeps the zoomed window inside the axis
 * ranges. Both conversions read the interval in sight, which is the full range at 100 percent and
 * the stored window otherwise. Zooming rebuilds that window from the full ranges, while panning
 * slides it without changing its size.
 */
#include "chart/ChartView.h"

#include "chart/ChartCurves.h"

#include <algorithm>

ChartView::Interval ChartView::visibleX() const
{
    return m_scale == 100 ? m_x : m_visibleX;
}

ChartView::Interval ChartView::visibleY() const
{
    return m_scale == 100 ? m_y : m_visibleY;
}

bool ChartView::setScale(int q)
{
    if (q == m_scale)
        return false;
    // Read before m_scale changes, since the conversion depends on the view still on screen.
    const QPointF centre = valueAtPoint(m_zoomCentre);
    m_scale = std::max(q, 100);
    const double factor = m_scale / 100.0;
    m_visibleX = zoomed(m_x, centre.x(), factor);
    m_visibleY = zoomed(m_y, centre.y(), factor);
    return true;
}

ChartView::Interval ChartView::zoomed(Interval range, double centre, double factor)
{
    const double half = (range.high - range.low) / factor / 2;
    Interval window{centre - half, centre + half};
    // A centre near or beyond an end slides the window inward at full width: range 0 to 150,
    // centre 10 and factor 2 give -27.5 to 47.5, which becomes 0 to 75.
    if (window.low < range.low)
        window = {range.low, range.low + 2 * half};
    if (window.high > range.high)
        window = {range.high - 2 * half, range.high};
    return window;
}

QPointF ChartView::valueAtPoint(QPointF pixel) const
{
    const Interval x = visibleX();
    const Interval y = visibleY();
    const double perX = m_plot.width() / x.span();
    const double perY = m_plot.height() / y.span();
    // Pixel y grows downwards, so values count up from the bottom edge. Pixels outside the plot
    // extrapolate past the visible interval.
    return {x.low + (pixel.x() - m_plot.left()) / perX,
            y.low + (m_plot.bottom() - pixel.y()) / perY};
}

QPointF ChartView::pointAtValue(QPointF value) const
{
    const Interval x = visibleX();
    const Interval y = visibleY();
    return {m_plot.left() + (value.x() - x.low) * m_plot.width() / x.span(),
            m_plot.bottom() - (value.y() - y.low) * m_plot.height() / y.span()};
}

void ChartView::widenToData(const ChartCurves& curves)
{
    if (m_scale != 100 || !curves.anyDrawable())
        return;
    for (int i = 0; i < ChartCurves::kCount; ++i) {
        const CurvePoints& points = curves.points(i);
        if (points.empty()) {
            m_x = {std::min(m_x.low, 0.0), std::max(m_x.high, 0.0)};
            m_y = {std::min(m_y.low, 0.0), std::max(m_y.high, 0.0)};
            continue;
        }
        for (const QPointF& p : points) {
            m_x = {std::min(m_x.low, p.x()), std::max(m_x.high, p.x())};
            m_y = {std::min(m_y.low, p.y()), std::max(m_y.high, p.y())};
        }
    }
}

void ChartView::pan(double dx, double dy)
{
    if (m_scale == 100)
        return;
    m_visibleX = shifted(m_visibleX, m_x, dx);
    m_visibleY = shifted(m_visibleY, m_y, dy);
}

ChartView::Interval ChartView::shifted(Interval window, Interval range, double by)
{
    const double span = window.span();
    window = {window.low + by, window.high + by};
    if (window.high > range.high)
        window = {range.high - span, range.high};
    // Checked last, so the low end wins if the window is wider than the range.
    if (window.low < range.low)
        window = {range.low, range.low + span};
    return window;
}
