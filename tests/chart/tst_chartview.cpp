#include "chart/ChartCurves.h"
#include "chart/ChartView.h"

#include <QTest>

Q_DECLARE_METATYPE(ChartView::Interval)

namespace {

using Interval = ChartView::Interval;

// A plot area that is not at the chart's corner, so margins take part in every sum.
const QRectF kPlot(40, 10, 800, 150);

// The chart as the start-up sequence leaves it: x 0 to W, y 12 to 38, the scale reset done
// with the zoom centre at the chart's top-left corner.
ChartView resetView(int w)
{
    ChartView view;
    view.setPlotArea(kPlot);
    view.setMaxX(w);
    view.setMinY(12);
    view.setMaxY(38);
    view.setScale(100);
    view.setScale(101);
    return view;
}

} // namespace

class TestChartView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scaleResetFromTheCorner()
    {
        const ChartView view = resetView(150);
        QCOMPARE(view.scale(), 101);
        QCOMPARE(view.visibleX(), (Interval{0, 150 / 1.01}));
        QCOMPARE(view.visibleY(), (Interval{38 - 26 / 1.01, 38}));
        // The newest point of a full window lies just right of what is in sight.
        QVERIFY(view.visibleX().high < 149.0 + 1);
        QVERIFY(view.visibleX().high > 148.5);
        QVERIFY(view.pointAtValue({149, 30}).x() > kPlot.right() - 1);
    }

    void setScaleToTheSamePercentageDoesNothing()
    {
        ChartView view = resetView(150);
        view.setMaxX(5050);
        QVERIFY(!view.setScale(101));
        // Away from 100 percent the window stays where it was until P changes.
        QCOMPARE(view.visibleX(), (Interval{0, 150 / 1.01}));
        QVERIFY(view.setScale(100));
        QCOMPARE(view.visibleX(), (Interval{0, 5050}));
    }

    void zoomsAroundTheCentreInsideTheRanges_data()
    {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<int>("scale");
        QTest::addColumn<Interval>("x");
        QTest::addColumn<Interval>("y");
        // At 100 percent x runs 0 to 150 over 800 pixels, y 12 to 38 over 150.
        QTest::newRow("middle, 200")
            << QPointF(440, 85) << 200 << Interval{37.5, 112.5} << Interval{18.5, 31.5};
        QTest::newRow("pushed in at the low ends")
            << QPointF(41, 159) << 400 << Interval{0, 37.5} << Interval{12, 18.5};
        QTest::newRow("pushed in at the high ends")
            << QPointF(839, 11) << 400 << Interval{112.5, 150} << Interval{31.5, 38};
        QTest::newRow("below 100 is 100")
            << QPointF(440, 85) << 40 << Interval{0, 150} << Interval{12, 38};
    }

    void zoomsAroundTheCentreInsideTheRanges()
    {
        QFETCH(QPointF, centre);
        QFETCH(int, scale);
        QFETCH(Interval, x);
        QFETCH(Interval, y);
        ChartView view;
        view.setPlotArea(kPlot);
        view.setMinY(12);
        view.setMaxY(38);
        view.setZoomCentre(centre);
        view.setScale(scale);
        QCOMPARE(view.scale(), std::max(scale, 100));
        QCOMPARE(view.visibleX().low, x.low);
        QCOMPARE(view.visibleX().high, x.high);
        QCOMPARE(view.visibleY().low, y.low);
        QCOMPARE(view.visibleY().high, y.high);
    }

    void valueAtPointRoundTrip_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("100") << 100;
        QTest::newRow("101") << 101;
        QTest::newRow("350") << 350;
    }

    void valueAtPointRoundTrip()
    {
        QFETCH(int, scale);
        ChartView view = resetView(150);
        view.setZoomCentre({300, 60});
        view.setScale(scale);
        for (const QPointF pixel : {QPointF(40, 160), QPointF(0, 0), QPointF(333.5, 77.25)}) {
            const QPointF value = view.valueAtPoint(pixel);
            const QPointF back = view.pointAtValue(value);
            QVERIFY(qAbs(back.x() - pixel.x()) < 1e-9);
            QVERIFY(qAbs(back.y() - pixel.y()) < 1e-9);
        }
        // The plot area's bottom-left corner is the low end of the visible window.
        QCOMPARE(view.valueAtPoint(kPlot.bottomLeft()).x(), view.visibleX().low);
        QCOMPARE(view.valueAtPoint(kPlot.bottomLeft()).y(), view.visibleY().low);
        const double perX = kPlot.width() * scale / 100 / 150;
        QCOMPARE(view.valueAtPoint(kPlot.bottomLeft() + QPointF(perX, 0)).x(),
                 view.visibleX().low + 1);
    }

    void widensToTheDataOnlyAt100()
    {
        ChartCurves curves;
        ChartView view;
        view.setMinY(12);
        view.setMaxY(38);
        curves.addPoint(0, 10, 30);
        // One point draws nothing: the ranges stay.
        view.widenToData(curves);
        QCOMPARE(view.visibleY(), (Interval{12, 38}));

        curves.addPoint(0, 200, 45);
        // Curves 1 to 3 have no points and count as a point at (0, 0).
        view.widenToData(curves);
        QCOMPARE(view.visibleX(), (Interval{0, 200}));
        QCOMPARE(view.visibleY(), (Interval{0, 45}));

        // The ranges only grow.
        curves.clearPoints(0);
        curves.addPoint(1, 1, 20);
        curves.addPoint(1, 2, 21);
        view.widenToData(curves);
        QCOMPARE(view.visibleY(), (Interval{0, 45}));

        view.setScale(101);
        curves.addPoint(1, 900, 99);
        view.widenToData(curves);
        QCOMPARE(view.maxX(), 200.0);
    }

    void panStaysInsideTheRanges()
    {
        ChartView view = resetView(150);
        view.pan(-10, 0);
        QCOMPARE(view.visibleX(), (Interval{0, 150 / 1.01}));
        view.pan(1000, -1000);
        QCOMPARE(view.visibleX().high, 150.0);
        QCOMPARE(view.visibleY().low, 12.0);
        QCOMPARE(view.visibleX().span(), 150 / 1.01);

        ChartView whole;
        whole.pan(5, 5);
        QCOMPARE(whole.visibleX(), (Interval{0, 150}));
    }

    void curvesTellOneChangePerUpdate()
    {
        ChartCurves curves;
        int changes = 0;
        connect(&curves, &ChartCurves::changed, this, [&changes] { ++changes; });
        curves.beginUpdate();
        for (int i = 0; i < 100; ++i)
            curves.addPoint(i % 4, i, i);
        curves.clearPoints(2);
        QCOMPARE(changes, 0);
        curves.endUpdate();
        QCOMPARE(changes, 1);
        curves.addPoint(0, 1, 1);
        QCOMPARE(changes, 2);
        QCOMPARE(curves.colorGraph(3), 0x800080);
        QCOMPARE(curves.thickLine(0), 1);
    }
};

QTEST_GUILESS_MAIN(TestChartView)
#include "tst_chartview.moc"
