#include "chart/ChartCurves.h"
#include "chart/ChartWidget.h"

#include <QPaintEvent>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

namespace {

// Counts the paints of a widget: those that covered all of it, and the others.
class PaintCounts : public QObject {
public:
    int whole = 0;
    int partial = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const bool all = static_cast<QPaintEvent*>(event)->region() ==
                             QRegion(static_cast<QWidget*>(watched)->rect());
            ++(all ? whole : partial);
        }
        return false;
    }
};

} // namespace

class TestChartWidget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window moves on by a line at a time, as during a session: what stands on the screen,
    // painted piece by piece, must be what one whole paint of the same curves shows.
    void movingOnShowsWhatAWholePaintShows_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("scale");
        QTest::newRow("dense, seven lines a pixel") << 5050 << QSize(825, 155) << 101;
        QTest::newRow("dense, a large chart") << 5050 << QSize(1920, 600) << 101;
        QTest::newRow("near a line a pixel") << 700 << QSize(825, 155) << 101;
        QTest::newRow("sparse") << 150 << QSize(825, 155) << 101;
        QTest::newRow("at 100 percent, widened to the data") << 2000 << QSize(825, 155) << 100;
    }

    void movingOnShowsWhatAWholePaintShows()
    {
        QFETCH(int, window);
        QFETCH(QSize, size);
        QFETCH(int, scale);
        QRandomGenerator random(7);
        double level[ChartCurves::kCount] = {37.5, 36.8, 29.6, 20};
        auto nextY = [&](int curve) {
            if (curve == 3)
                return level[3] = random.bounded(40) == 0 ? 58 - level[3] : level[3];
            return level[curve] += (random.generateDouble() - 0.5) * 0.4;
        };
        ChartCurves curves;
        for (int curve = 0; curve < ChartCurves::kCount; ++curve) {
            for (int k = 0; k < window; ++k)
                curves.addPoint(curve, k, nextY(curve));
        }
        qsizetype first = 0;
        ChartWidget chart(curves);
        chart.setXLabelSource(
            [&first](double x, double) { return QString::number(first + qsizetype(x)); });
        chart.resize(size);
        chart.setMaxXValue(window);
        chart.setMinYValue(12);
        chart.setMaxYValue(38);
        chart.setScale(scale);
        PaintCounts paints;
        chart.installEventFilter(&paints);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));

        constexpr int kSteps = 60;
        for (int step = 0; step < kSteps; ++step) {
            curves.beginUpdate();
            for (int curve = 0; curve < ChartCurves::kCount; ++curve) {
                curves.shiftPoints(curve, -1, 0);
                curves.addPoint(curve, window - 1, nextY(curve));
            }
            ++first;
            curves.endUpdate();
            QCoreApplication::processEvents();
            if (step % 7 != 6)
                continue;
            const QImage shown = chart.screen()->grabWindow(chart.winId()).toImage();
            const QImage whole = chart.grab().toImage();
            QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                     whole.convertToFormat(QImage::Format_RGB32));
        }
        // Each line moved on painted only a part: what the curves' move by whole pixels leaves
        // in place is moved on the screen, not painted again.
        QCOMPARE(paints.partial, kSteps);
    }
};

QTEST_MAIN(TestChartWidget)
#include "tst_chartwidget.moc"
