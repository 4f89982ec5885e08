#include "chart/ChartColor.h"
#include "chart/ChartCurves.h"
#include "chart/ChartWidget.h"
#include "chart/HistoryWindow.h"
#include "intake/SampleText.h"
#include "samples/SampleLog.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>

namespace {

constexpr qsizetype kThreeWeeks = 21 * 86'400;
constexpr int kWindow = 5'050;

// Three weeks of samples, one a second: temperatures wandering around their set points, the
// heater switching every few dozen seconds.
const SampleLog& threeWeeks()
{
    static SampleLog* log = [] {
        auto* log = new SampleLog;
        QDateTime time(QDate(2024, 12, 1), QTime(0, 0, 0));
        for (qsizetype i = 0; i < kThreeWeeks; ++i) {
            Readings readings;
            const double wave = std::sin(double(i) / 300.0);
            readings.t1 = 375 + int(4 * wave) + int(i % 7) - 3;
            readings.t2 = 372 + int(3 * wave) + int(i % 5) - 2;
            readings.t3 = 296 + int(5 * std::cos(double(i) / 500.0)) + int(i % 3) - 1;
            readings.hm = 54;
            readings.outputs =
                (i / 40) % 2 ? QStringLiteral("_2__5___") : QStringLiteral("____5___");
            log->appendLine(sampleLine(readings, time));
            time = time.addSecs(1);
        }
        return log;
    }();
    return *log;
}

// The chart's colours as the program starts: black, blue, teal and the purple heating.
const int kColors[ChartCurves::kCount] = {0, 16711680, 8421440, ChartCurves::kHeatingColor};

// The first two windows' lines of the three weeks, a log the window can move on in.
void appendFirstWindows(SampleLog& log, QString& buffer)
{
    for (qsizetype i = 0; i < 2 * kWindow; ++i)
        log.appendLine(threeWeeks().lineView(i, buffer));
}

void BM_RebuildAround(benchmark::State& state)
{
    SampleLog& log = const_cast<SampleLog&>(threeWeeks());
    ChartCurves curves;
    HistoryWindow history(log, curves);
    history.setWindowLength(kWindow);
    const qsizetype last = log.lineCount() - 1;
    for (auto _ : state) {
        const Result built = history.rebuildAround(last);
        benchmark::DoNotOptimize(built.isOk());
    }
    if (curves.points(0).size() != size_t(kWindow))
        state.SkipWithError("the window was not filled");
    state.SetItemsProcessed(state.iterations() * kWindow);
}
BENCHMARK(BM_RebuildAround)->Unit(benchmark::kMicrosecond);

// A kept line on the intake path: appended to a full window at the newest line, which moves the
// window on by one line.
void BM_RebuildAroundNextLine(benchmark::State& state)
{
    SampleLog log;
    const SampleLog& source = threeWeeks();
    QString buffer;
    appendFirstWindows(log, buffer);
    ChartCurves curves;
    HistoryWindow history(log, curves);
    history.setWindowLength(kWindow);
    history.rebuildAround(log.lineCount() - 1);
    qsizetype next = log.lineCount();
    for (auto _ : state) {
        // Google Benchmark may ask for more lines than three weeks hold: they come round again.
        log.appendLine(source.lineView(next++ % source.lineCount(), buffer));
        const Result built = history.rebuildAround(log.lineCount() - 1);
        benchmark::DoNotOptimize(built.isOk());
    }
    if (curves.points(0).size() != size_t(kWindow))
        state.SkipWithError("the window was not filled");
}
BENCHMARK(BM_RebuildAroundNextLine)->Unit(benchmark::kMicrosecond);

// The last window of the log, as the chart holds it.
ChartCurves& windowCurves()
{
    static ChartCurves* curves = [] {
        auto* curves = new ChartCurves;
        for (int curve = 0; curve < ChartCurves::kCount; ++curve)
            curves->setColorGraph(curve, kColors[curve]);
        HistoryWindow history(const_cast<SampleLog&>(threeWeeks()), *curves);
        history.setWindowLength(kWindow);
        history.rebuildAround(threeWeeks().lineCount() - 1);
        return curves;
    }();
    return *curves;
}

// The view after the scale reset: x 0 to W / 1.01, y 12 to 38 less the zoom.
void BM_PaintChartWidget(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    ChartCurves& curves = windowCurves();
    SampleLog& log = const_cast<SampleLog&>(threeWeeks());
    HistoryWindow labels(log, curves);
    ChartWidget chart(curves);
    chart.resize(size);
    chart.setXLabelSource([&labels](double x, double step) { return labels.timeLabel(x, step); });
    chart.setMaxXValue(kWindow);
    chart.setMinYValue(12);
    chart.setMaxYValue(38);
    chart.setScale(100);
    chart.setScale(101);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        chart.render(&image);
}
BENCHMARK(BM_PaintChartWidget)
    ->Args({825, 155})
    ->Args({1920, 600})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The same four curves with the same pens, ranges and size, drawn by QCustomPlot 2.1; smoothed
// (its default) with a third argument of 1, else aliased, as our chart draws a dense window.
void BM_PaintQCustomPlot(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool antialiased = state.range(2) != 0;
    ChartCurves& curves = windowCurves();
    QCustomPlot plot;
    plot.resize(size);
    for (int curve = 0; curve < ChartCurves::kCount; ++curve) {
        QCPGraph* graph = plot.addGraph();
        graph->setPen(QPen(ChartColor::toQColor(kColors[curve]), 1));
        graph->setAntialiased(antialiased);
        QVector<double> xs;
        QVector<double> ys;
        for (const QPointF& p : curves.points(curve)) {
            xs.append(p.x());
            ys.append(p.y());
        }
        graph->setData(xs, ys, true);
    }
    plot.xAxis->setRange(0, kWindow / 1.01);
    plot.yAxis->setRange(38 - 26 / 1.01, 38);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QCPPainter painter(&image);
        plot.toPainter(&painter, size.width(), size.height());
    }
}
BENCHMARK(BM_PaintQCustomPlot)
    ->Args({825, 155, 1})
    ->Args({1920, 600, 1})
    ->Args({825, 155, 0})
    ->Args({1920, 600, 0})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// The chart's part of a packet at 10 a second: a line appended at the newest, the window moved
// on, and the repaint that follows on a shown chart, the labels under it included. Argument 1
// repaints what changed, 0 the whole chart each time (as before the chart moved on in whole
// pixels), both over the same lines.
void BM_ChartMovingOn(benchmark::State& state)
{
    const bool onlyWhatChanged = state.range(0) == 1;
    SampleLog log;
    const SampleLog& source = threeWeeks();
    QString buffer;
    appendFirstWindows(log, buffer);
    ChartCurves curves;
    for (int curve = 0; curve < ChartCurves::kCount; ++curve)
        curves.setColorGraph(curve, kColors[curve]);
    HistoryWindow history(log, curves);
    history.setWindowLength(kWindow);
    ChartWidget chart(curves);
    chart.resize(825, 155);
    chart.setXLabelSource([&history](double x, double step) { return history.timeLabel(x, step); });
    chart.setMaxXValue(kWindow);
    chart.setMinYValue(12);
    chart.setMaxYValue(38);
    chart.setScale(100);
    chart.setScale(101);
    history.rebuildAround(log.lineCount() - 1);
    chart.show();
    QCoreApplication::processEvents();
    qsizetype next = log.lineCount();
    for (auto _ : state) {
        // Google Benchmark may ask for more lines than three weeks hold: they come round again.
        log.appendLine(source.lineView(next++ % source.lineCount(), buffer));
        history.rebuildAround(log.lineCount() - 1);
        if (!onlyWhatChanged)
            chart.update();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ChartMovingOn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
