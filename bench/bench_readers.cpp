/*
 * Times the chart's field readers over one load of sample lines. The lines are built once, before
 * the timed loop, so an iteration covers only pulling five texts out of each of them. The item
 * count turns the result into lines per second beside the time for a whole pass.
 */
#include "intake/SampleText.h"
#include "samples/SampleLineReaders.h"

#include <QList>

#include <benchmark/benchmark.h>

namespace {

// As many lines as the chart loads at once.
constexpr int kLines = 5050;

QList<QString> sampleLines()
{
    QList<QString> lines;
    lines.reserve(kLines);
    QDateTime time(QDate(2024, 12, 21), QTime(0, 0, 0));
    for (int i = 0; i < kLines; ++i) {
        Readings readings;
        readings.outputs = i % 2 ? QStringLiteral("_2__5___") : QStringLiteral("1___5__8");
        readings.t1 = 360 + i % 30;
        readings.t2 = 350 + i % 40;
        readings.t3 = 280 + i % 25;
        // Humidity runs from 40 to 100, so the readers meet both two-digit and three-digit values.
        readings.hm = 40 + i % 61;
        lines.append(sampleLine(readings, time));
        // Steps of 17 s keep all the lines within one day: the last, 5,049 × 17 = 85,833 s on, is
        // at 23:50:33.
        time = time.addSecs(17);
    }
    return lines;
}

void chartReaders(benchmark::State& state)
{
    const QList<QString> lines = sampleLines();
    for (auto _ : state) {
        for (const QString& line : lines) {
            QString t1 = get_T1(line);
            QString t2 = get_T2(line);
            QString t3 = get_T3(line);
            QString n = get_N(line);
            QString time = get_time(line);
            benchmark::DoNotOptimize(t1);
            benchmark::DoNotOptimize(t2);
            benchmark::DoNotOptimize(t3);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(time);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(chartReaders)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
