/*
 * Times the CSV export of a log of 1,814,400 lines, written to /dev/null so that disk speed stays
 * out of the result. The log is built once, before the timed loop.
 */
#include "intake/SampleText.h"
#include "samples/SampleLog.h"
#include "storage/CsvExport.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// A whole incubation in the sample log: 21 days of one sample a second.
constexpr qsizetype kLines = 21 * 86400;

const SampleLog& incubationLog()
{
    static const SampleLog* log = [] {
        auto* made = new SampleLog;
        const QDateTime start(QDate(2024, 12, 1), QTime(0, 0));
        for (qsizetype i = 0; i < kLines; ++i) {
            // The differing periods vary the fields against each other: i = 12 gives outputs
            // ___4_6__, then 382, 369, 301 and 52.
            const Readings readings{i % 7 < 3 ? u"_2_4____"_qs : u"___4_6__"_qs, int(370 + i % 13),
                                    int(368 + i % 11), int(298 + i % 9), int(50 + i % 10)};
            made->appendLine(sampleLine(readings, start.addSecs(i)));
        }
        return made;
    }();
    return *log;
}

void exportIncubation(benchmark::State& state)
{
    const SampleLog& log = incubationLog();
    QFile sink(QStringLiteral("/dev/null"));
    if (!sink.open(QIODevice::WriteOnly))
        state.SkipWithError("cannot open /dev/null");
    CsvExport::Counts counts;
    for (auto _ : state) {
        if (!CsvExport::write(log, sink, counts))
            state.SkipWithError("the export failed");
    }
    // Holds after several iterations only because each write leaves its own count instead of
    // adding to the last.
    if (counts.rows != kLines)
        state.SkipWithError("not every line was written");
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(exportIncubation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
