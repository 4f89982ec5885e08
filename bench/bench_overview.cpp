/*
 * Times the reading of 21 daily files into one overview and tells how much memory this takes. The
 * files are written once into a temporary folder, before the timing and the first memory reading.
 * Each run drops its overview before the next, so the counters tell the memory held with a result
 * apart from what stays behind.
 */
#include "base/CodePage1251.h"
#include "intake/SampleText.h"
#include "overview/OverviewReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

// A whole incubation: 21 daily files of one sample a second.
constexpr int kDays = 21;
constexpr int kSecondsPerDay = 86400;
const QDate kFirstDay(2024, 12, 1);

const QTemporaryDir& incubationFolder()
{
    static const QTemporaryDir dir = [] {
        QTemporaryDir made;
        for (int day = 0; day < kDays; ++day) {
            const QDate date = kFirstDay.addDays(day);
            QByteArray bytes;
            bytes.reserve(kSecondsPerDay * 68);
            for (int second = 0; second < kSecondsPerDay; ++second) {
                // Counted through all the days, so the pattern does not restart at midnight: the
                // second day begins at i = 86400, where t1 is 370 + 2 = 372.
                const int i = day * kSecondsPerDay + second;
                const Readings readings{i % 7 < 3 ? u"_2_4____"_qs : u"___4_6__"_qs, 370 + i % 13,
                                        368 + i % 11, 298 + i % 9, 50 + i % 10};
                bytes += "\r\n";
                bytes += CodePage1251::encode(sampleLine(
                    readings, QDateTime(date, QTime::fromMSecsSinceStartOfDay(second * 1000))));
            }
            // Named by the reader's own function, so that the names are those it looks for.
            QFile file(QDir(made.path()).filePath(OverviewReader::fileName(date)));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::abort();
        }
        return made;
    }();
    return dir;
}

// The second field of statm is the resident set in pages: 25600 pages of 4096 bytes give 100.
// Answers -1 if the file cannot be opened.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : -1;
}

void readIncubation(benchmark::State& state)
{
    const QString folder = incubationFolder().path();
    const QDate lastDay = kFirstDay.addDays(kDays - 1);
    qsizetype lines = 0;
    qsizetype bytesHeld = 0;
    const double residentBefore = residentMegabytes();
    for (auto _ : state) {
        const IncubationOverview overview =
            OverviewReader::read(folder, kFirstDay, lastDay, lastDay.endOfDay());
        lines = overview.counts().sampleLines;
        // The resident set while the overview is held, the files read and unmapped.
        state.counters["rss_with_result_MB"] = residentMegabytes();
        bytesHeld = overview.memoryBytes();
        benchmark::DoNotOptimize(overview.minute(0));
    }
    // 21 * 86400 = 1,814,400 lines; with any other count the time would stand for a different
    // amount of work.
    if (lines != qsizetype(kDays) * kSecondsPerDay)
        state.SkipWithError("not every line was read");
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines"] = double(lines);
    state.counters["held_MB"] = double(bytesHeld) / (1 << 20);
    // Growth of the resident set over the runs: what reading leaves behind besides the result.
    state.counters["rss_growth_MB"] = residentMegabytes() - residentBefore;
}
// Wall time, so that waiting for the files counts too.
BENCHMARK(readIncubation)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
