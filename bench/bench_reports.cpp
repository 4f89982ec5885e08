// The output event reports over a day and over three weeks of samples: one report, and all
// seven from one reading of the log as incubator-report runs them; beside them, one report
// reading every line's text.
#include "ReportLog.h"

#include "analysis/EventReport.h"
#include "analysis/EventReportRun.h"
#include "samples/SampleLog.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

const SampleLog& logOf(qsizetype lines)
{
    static std::map<qsizetype, std::unique_ptr<SampleLog>> logs;
    std::unique_ptr<SampleLog>& log = logs[lines];
    if (!log) {
        log = std::make_unique<SampleLog>();
        for (qsizetype s = 0; s < lines; ++s)
            log->appendLine(reportSampleLine(s));
    }
    return *log;
}

void oneReport(benchmark::State& state)
{
    const SampleLog& log = logOf(state.range(0));
    const Report report = Reports::all[size_t(state.range(1))];
    qsizetype events = 0;
    for (auto _ : state) {
        const SampleLines lines = EventReport::run(log, report);
        events = lines.size() - 1;
        benchmark::DoNotOptimize(&lines);
    }
    state.counters["events"] = double(events);
    state.SetLabel(Reports::columns(report).word.toStdString());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(oneReport)
    ->ArgsProduct({{kDay, kThreeWeeks}, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond);

/// The anchor: the same report reading every line's text, as the reports read the log before
/// its sample lines were kept as records, and as incubator-report reads its files.
void oneReportFromText(benchmark::State& state)
{
    const SampleLog& log = logOf(state.range(0));
    const Report report = Reports::all[size_t(state.range(1))];
    QString buffer;
    qsizetype events = 0;
    for (auto _ : state) {
        SampleLines lines;
        EventReportRun run({report}, [&lines](qsizetype, QStringView line) { lines.append(line); });
        for (qsizetype i = 0; i < log.lineCount(); ++i)
            run.addLine(log.lineView(i, buffer));
        events = lines.size() - 1;
        benchmark::DoNotOptimize(lines.size());
    }
    state.counters["events"] = double(events);
    state.SetLabel(Reports::columns(report).word.toStdString());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(oneReportFromText)
    ->ArgsProduct({{kThreeWeeks}, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond);

void allSevenInOneReading(benchmark::State& state)
{
    const SampleLog& log = logOf(state.range(0));
    const QList<Report> all(Reports::all.begin(), Reports::all.end());
    for (auto _ : state) {
        const std::vector<SampleLines> reports = EventReport::run(log, all);
        benchmark::DoNotOptimize(reports.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(allSevenInOneReading)->Arg(kDay)->Arg(kThreeWeeks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
