#pragma once

#include "chart/ChartCurves.h"
#include "chart/ChartView.h"
#include "chart/CurveColumns.h"

#include <QHash>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

/// The chart `GraphM1`: the curves over a grid, with degrees on the y axis and what the x-label
/// source makes of x (the time of the line drawn there) on the x axis. Curves are straight
/// segments in their colour and width, clipped to the plot area; a curve with fewer than two
/// points is not drawn. A click zooms in by a step (right click out), the wheel by half a step,
/// "+" and "-" by a step, all around the pixel last pressed or wheeled; dragging and the arrow
/// keys move the zoomed window. A curve moves on in whole device pixels, so a new line changes
/// only its two ends and the time labels: that is all that is painted again, looking only at the
/// points that came and went. Once the curves have moved by a pixel, the plot's picture is
/// scrolled with them and the x axis' grid lines, which stay, are painted again. A label's text
/// is shaped once.
class ChartWidget : public QWidget {
    Q_OBJECT

public:
    /// Gives the x axis' label at x for labels step apart (in x units).
    using XLabelSource = std::function<QString(double x, double step)>;

    explicit ChartWidget(const ChartCurves& curves, QWidget* parent = nullptr);

    const ChartView& view() const { return m_view; }

    void setMinYValue(double value);
    void setMaxYValue(double value);
    void setMaxXValue(double value);

    /// The zoom percentage as ChartView::setScale() sets it; tells scaleChanged when it changed.
    void setScale(int q);

    /// The axis values under a pixel of the chart.
    QPointF valueAtPoint(QPointF pixel) const { return m_view.valueAtPoint(pixel); }

    /// Point markers on every curve.
    bool details() const { return m_details; }
    void setDetails(bool on);

    /// Background and grid, as 0x00BBGGRR.
    int color() const { return m_color; }
    void setColor(int bgr);
    int colorGrid() const { return m_colorGrid; }
    void setColorGrid(int bgr);

    void setXLabelSource(XLabelSource source);

    QSize sizeHint() const override;

Q_SIGNALS:
    /// The zoom percentage changed to scale.
    void scaleChanged(int scale);

    /// The mouse moved over the chart, at pixel.
    void mouseMoved(QPoint pixel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// An axis label shaped once, with its width.
    struct Label {
        QStaticText text;
        double width;
    };

    /// How a paint maps the axes onto the widget.
    struct Mapping {
        QRectF plot;
        ChartView::Interval x;
        ChartView::Interval y;
        double pixelRatio;
        /// Pixels per unit of each axis.
        double sx;
        double sy;
        bool operator==(const Mapping&) const = default;
    };

    /// Where a curve is drawn: column k of its CurveColumns is the device pixel column
    /// columnZero + k.
    struct CurvePlace {
        bool drawn = false;
        quint64 epoch = 0;
        double columnZero = 0;
        qint64 frontKey = 0;
        qint64 backKey = 0;
        int color = 0;
        int thickLine = 0;
        bool smooth = false;
    };

    /// A grid line of the x axis and the label under it.
    struct XTick {
        double pixel;
        QString text;
    };

    /// What a paint showed, to tell what a later change of the curves touches.
    struct Painted {
        Mapping mapping;
        std::array<CurvePlace, ChartCurves::kCount> curves;
        std::vector<XTick> xTicks;
    };

    const Label& label(const QString& text);
    void updatePlotArea();
    Mapping mapping() const;
    CurvePlace place(int curve, const Mapping& mapping);
    std::vector<XTick> xTicks(const Mapping& mapping) const;
    /// How the picture follows a change of the curves: a scroll of the plot's interior by
    /// scroll logical pixels, then a repaint of area.
    struct Change {
        int scroll = 0;
        QRegion area;
    };

    void onCurvesChanged();
    static QRect plotInterior(const Mapping& mapping);
    /// How the last paint comes to show the curves as they are now, or nothing where that is
    /// a whole paint. A scroll moves the last paint's curves with it.
    std::optional<Change> changed();
    void paintGridAndLabels(QPainter& painter, const Mapping& mapping,
                            const std::vector<XTick>& ticks, const QRect& area);
    void paintCurves(QPainter& painter, const Painted& painted, const QRect& area);
    void panByPixels(QPointF delta);

    const ChartCurves& m_curves;
    ChartView m_view;
    XLabelSource m_xLabels;
    int m_color = 0xFFFFFF;
    int m_colorGrid = 0xC0C0C0;
    bool m_details = false;
    QPoint m_pressedAt;
    QPoint m_lastDragAt;
    bool m_dragged = false;
    /// Each curve's points by device pixel column, kept from paint to paint.
    std::array<CurveColumns, ChartCurves::kCount> m_columns;
    /// Reused by every paint: the curve's points in pixels, thinned to what a pixel shows.
    std::vector<QPointF> m_pixels;
    /// The labels drawn lately, by text; emptied when the font changes or it grows large.
    QHash<QString, Label> m_labels;
    std::optional<Painted> m_painted;
    /// A change asked for a repaint that has not come yet: a scroll now would move the part
    /// still waiting for it.
    bool m_changePending = false;
    int m_xLabelWidth = 1;
};
