// incubator-report doing all seven reports over three weeks of samples, against awk doing
// one of them (bench/heating.awk) over the same file, in one run. Both write to /dev/null.
#include "ReportLog.h"

#include "base/CodePage1251.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kReport = QStringLiteral(INCUBATOR_REPORT_PATH);
const QString kHeatingAwk = QStringLiteral(HEATING_AWK_PATH);

// Three weeks in one file, as the daily files of an incubation taken together.
const QString& threeWeeksFile()
{
    // Static, so the folder outlasts the benchmarks and is removed at exit; declared before path,
    // whose initializer already needs it.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString path = dir.filePath(QStringLiteral("three-weeks.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray chunk;
        for (qsizetype s = 0; s < kThreeWeeks; ++s) {
            // The break comes before each line, so the file opens with an empty line and ends
            // without a break.
            chunk += "\r\n";
            chunk += CodePage1251::encode(reportSampleLine(s));
            // Written out a little over 1 MiB at a time, which keeps the whole text from piling up
            // in memory.
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
        return path;
    }();
    return path;
}

QByteArray run(const QString& program, const QStringList& arguments, bool keepOutput)
{
    QProcess process;
    // With the output unwanted the child writes straight to the null device, and the returned text
    // is empty; a pipe would add this process's reading to the time.
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // No time limit, so a long run is not cut short. A program that cannot start also ends here,
    // as the wait then returns false.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::abort();
    return process.readAllStandardOutput();
}

void incubatorReportAllSeven(benchmark::State& state)
{
    // Fetched ahead of the loop, because the first call writes the whole file.
    const QString& path = threeWeeksFile();
    for (auto _ : state)
        run(kReport, {path}, false);
    state.SetItemsProcessed(state.iterations() * kThreeWeeks);
}
// Wall time, since the work is done in a child process whose CPU time this one's would not show.
BENCHMARK(incubatorReportAllSeven)->Unit(benchmark::kMillisecond)->UseRealTime();

void awkHeatingOnly(benchmark::State& state)
{
    const QString& path = threeWeeksFile();
    // Both give the same text, or the comparison says nothing.
    if (run(QStringLiteral("awk"), {QStringLiteral("-f"), kHeatingAwk, path}, true) !=
        run(kReport, {QStringLiteral("--report"), QStringLiteral("N"), path}, true)) {
        state.SkipWithError("awk's heating report differs from incubator-report's");
        return;
    }
    for (auto _ : state)
        run(QStringLiteral("awk"), {QStringLiteral("-f"), kHeatingAwk, path}, false);
    state.SetItemsProcessed(state.iterations() * kThreeWeeks);
}
BENCHMARK(awkHeatingOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void incubatorReportHeatingOnly(benchmark::State& state)
{
    const QString& path = threeWeeksFile();
    for (auto _ : state)
        run(kReport, {QStringLiteral("--report"), QStringLiteral("N"), path}, false);
    // Items are sample lines in all three benchmarks, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * kThreeWeeks);
}
BENCHMARK(incubatorReportHeatingOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
