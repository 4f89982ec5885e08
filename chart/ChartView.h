#pragma once

#include <QPointF>
#include <QRectF>

class ChartCurves;

/// The axes of the chart and which part of them the plot area shows.
///
/// The axis ranges are set from outside (the view scroll bars). The zoom percentage P says how
/// much of each range is in sight: at 100 the whole range (widened to the data before each
/// paint), above 100 a visible window of 100/P of each range that stays where it is until the
/// next setScale() that changes P. The zoom centre is a pixel of the chart, kept between zooms.
class ChartView {
public:
    struct Interval {
        double low = 0;
        double high = 0;
        double span() const { return high - low; }
        bool operator==(const Interval&) const = default;
    };

    /// Zoom steps of the chart's own controls, in percent: clicks and keys take a whole step,
    /// the wheel half of one.
    static constexpr int kStepScale = 100;

    double minX() const { return m_x.low; }
    double maxX() const { return m_x.high; }
    double minY() const { return m_y.low; }
    double maxY() const { return m_y.high; }
    void setMinX(double value) { m_x.low = value; }
    void setMaxX(double value) { m_x.high = value; }
    void setMinY(double value) { m_y.low = value; }
    void setMaxY(double value) { m_y.high = value; }

    /// The zoom percentage P, 100 or more.
    int scale() const { return m_scale; }

    /// The x and y intervals in sight: the whole ranges at 100 percent.
    Interval visibleX() const;
    Interval visibleY() const;

    /// The plot area inside the chart, in the chart's pixels.
    QRectF plotArea() const { return m_plot; }
    void setPlotArea(const QRectF& area) { m_plot = area; }

    /// The chart pixel that zooming keeps in place; the chart's top-left corner at first.
    QPointF zoomCentre() const { return m_zoomCentre; }
    void setZoomCentre(QPointF pixel) { m_zoomCentre = pixel; }

    /// Zooms to q percent (at least 100) around the values at the zoom centre: each visible
    /// interval gets 100/P of its range, centred there, pushed inside the range. Nothing
    /// happens when q equals P. Tells whether P changed.
    bool setScale(int q);

    /// The axis values under a chart pixel in the current view.
    QPointF valueAtPoint(QPointF pixel) const;

    /// The chart pixel of axis values; the inverse of valueAtPoint().
    QPointF pointAtValue(QPointF value) const;

    /// At 100 percent, widens the ranges to take in every point of every curve, when some curve
    /// has two points or more; a curve without points counts as a point at (0, 0). The ranges
    /// only grow. Does nothing at other percentages.
    void widenToData(const ChartCurves& curves);

    /// Moves the visible window by the given axis amounts, kept inside the ranges. Does
    /// nothing at 100 percent, where the whole range is in sight.
    void pan(double dx, double dy);

private:
    static Interval zoomed(Interval range, double centre, double factor);
    static Interval shifted(Interval window, Interval range, double by);

    Interval m_x{0, 150};
    Interval m_y{20, 45};
    Interval m_visibleX{0, 150};
    Interval m_visibleY{20, 45};
    int m_scale = 100;
    QRectF m_plot{0, 0, 1, 1};
    QPointF m_zoomCentre;
};
