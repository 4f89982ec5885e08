#pragma once

#include "overview/IncubationOverview.h"
#include "overview/OverviewLimits.h"

#include <QWidget>

#include <memory>
#include <vector>

/// The overview of an incubation drawn across the whole period: the band of T1 and of T2 from
/// the lowest to the highest reading, with the mean as a line; the humidity on its own axis
/// below; the heating's share of each hour as a bar strip; stretches without samples shaded.
/// Parts of a band at or beyond the limits are red. Each pixel column stands for the minutes
/// that fall on it. Hovering shows the column's time and values.
class OverviewChart : public QWidget {
    Q_OBJECT

public:
    explicit OverviewChart(QWidget* parent = nullptr);

    void setOverview(std::shared_ptr<const IncubationOverview> overview);
    void setLimits(const OverviewLimits& limits);
    const OverviewLimits& limits() const { return m_limits; }

    /// The text the hover readout shows for the column at x; empty outside the plot.
    QString readoutAt(int x) const;

    /// The day under x, or an invalid date outside the plot.
    QDate dayAt(int x) const;

    /// The x of a moment, in seconds from the period's start.
    int xOf(qint64 seconds) const;

Q_SIGNALS:
    /// The user double-clicked on the day, at the time in the middle of the column clicked.
    void dayDoubleClicked(QDate day, QTime time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Column {
        MinuteSummary summary;
        qsizetype firstMinute = 0;
        qsizetype endMinute = 0;
    };
    struct Scale {
        double low = 0;
        double high = 1;
        QRect area;
        double y(double value) const;
    };

    QRect plotArea() const;
    void rebuildColumns();
    qsizetype columnAt(int x) const;
    void paintTemperatures(QPainter& painter, const Scale& scale) const;
    void paintHumidity(QPainter& painter, const Scale& scale) const;
    void paintHeating(QPainter& painter, const QRect& area) const;
    void paintGaps(QPainter& painter, const QRect& area) const;
    void paintDays(QPainter& painter, const QRect& area) const;
    void paintReadout(QPainter& painter) const;

    std::shared_ptr<const IncubationOverview> m_overview;
    OverviewLimits m_limits;
    std::vector<Column> m_columns;
    int m_hoverX = -1;
};
