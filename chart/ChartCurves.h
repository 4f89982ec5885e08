#pragma once

#include "chart/CurvePoints.h"

#include <QObject>

#include <array>

/// The chart's four curves (T1, T2, T3, heating) by index: their points in the order added, x
/// rising, their colour (0x00BBGGRR) and line width. Changes between beginUpdate() and endUpdate()
/// are told once, at the end; outside an update each change is told as it happens. A curve with
/// fewer than two points is not drawn.
class ChartCurves : public QObject {
    Q_OBJECT

public:
    static constexpr int kCount = 4;
    /// The heating curve's fixed colour, purple.
    static constexpr int kHeatingColor = 0x800080;

    explicit ChartCurves(QObject* parent = nullptr);

    const CurvePoints& points(int curve) const { return m_curves[size_t(curve)].points; }

    /// Whether some curve has the two points it takes to be drawn.
    bool anyDrawable() const;

    void beginUpdate();
    void endUpdate();

    void clearPoints(int curve);
    void addPoint(int curve, double x, double y)
    {
        m_curves[size_t(curve)].points.append({x, y});
        noteChange();
    }

    /// Adds dx to the x of every point of the curve and drops the points then left of minX; the
    /// same work for any number of points.
    void shiftPoints(int curve, double dx, double minX);

    int colorGraph(int curve) const { return m_curves[size_t(curve)].color; }
    void setColorGraph(int curve, int color);

    int thickLine(int curve) const { return m_curves[size_t(curve)].thickLine; }

Q_SIGNALS:
    /// The points or colours changed: the chart is to be repainted.
    void changed();

private:
    struct Curve {
        CurvePoints points;
        int color = 0;
        int thickLine = 1;
    };

    void noteChange()
    {
        if (m_updateDepth > 0)
            m_changedInUpdate = true;
        else
            Q_EMIT changed();
    }

    std::array<Curve, kCount> m_curves;
    int m_updateDepth = 0;
    bool m_changedInUpdate = false;
};
