// Opening a daily file, from the file chosen to the window drawn again: a day at one sample a
// second (86,400 lines) and an incubation of three weeks (1.8 million lines). The file is read
// from the page cache after the first iteration, as it is when a user opens it twice.
#include "base/CodePage1251.h"
#include "base/SystemClock.h"
#include "bench/ResidentMemory.h"
#include "samples/SampleLog.h"
#include "shell/DialogPrompts.h"
#include "shell/LogFileCommands.h"
#include "shell/MainWindow.h"
#include "storage/LogFileOpener.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr qsizetype kDay = 86'400;
constexpr qsizetype kThreeWeeks = 21 * kDay;

/// A daily file as the periodic save writes it: an empty first line, then one sample line a
/// second, no break at the end.
QByteArray dailyFile(qsizetype lineCount)
{
    QByteArray bytes;
    bytes.reserve(lineCount * 66);
    for (qsizetype s = 0; s < lineCount; ++s) {
        const qsizetype day = s / kDay;
        const qsizetype second = s % kDay;
        const int tenths = int(s % 7);
        bytes += QStringLiteral("\r\nT1=37,%1  T2=36,%2  T3=29,6  HM=5%3  OUT=%4  %5.12.24 "
                                "%6:%7:%8")
                     .arg(tenths)
                     .arg(8 - tenths)
                     .arg(tenths)
                     .arg(s % 600 < 300 ? QStringLiteral("_2__5___") : QStringLiteral("____5___"))
                     .arg(day + 1, 2, 10, QLatin1Char('0'))
                     .arg(second / 3600)
                     .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(second % 60, 2, 10, QLatin1Char('0'))
                     .toLatin1();
    }
    return bytes;
}

struct DailyFile {
    explicit DailyFile(qsizetype lineCount)
        : path(dir.filePath(QStringLiteral("daily.txt")))
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(dailyFile(lineCount)) < 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    QTemporaryDir dir;
    QString path;
};

void openAndWait(LogFileOpener& opener, const QString& path)
{
    QEventLoop loop;
    QObject::connect(&opener, &LogFileOpener::openFinished, &loop, &QEventLoop::quit);
    opener.open(path);
    loop.exec();
}

/// The opener and the log alone.
void BM_OpenIntoTheLog(benchmark::State& state)
{
    const DailyFile file(state.range(0));
    SampleLog log;
    LogFileOpener opener(log);
    for (auto _ : state)
        openAndWait(opener, file.path);
    if (log.lineCount() != state.range(0) + 1)
        state.SkipWithError("the file did not open whole");
}
BENCHMARK(BM_OpenIntoTheLog)->Arg(kDay)->Arg(kThreeWeeks)->Unit(benchmark::kMillisecond);

/// "Открыть.." in the main window, up to the window, chart and all, drawn again.
void BM_OpenIntoTheWindow(benchmark::State& state)
{
    const DailyFile file(state.range(0));
    SystemClock clock;
    DialogPrompts prompts;
    const double before = residentBytes() / (1024.0 * 1024.0);
    MainWindow form({file.dir.filePath(QStringLiteral("incubator-monitor.ini")), file.dir.path(),
                     clock, prompts});
    form.show();
    QApplication::processEvents();
    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    double peak = 0;
    for (auto _ : state) {
        // The log of the last open is dropped first, as a user's empty window would have none.
        state.PauseTiming();
        form.session().sampleLog().replaceAll(QStringView());
        residentBytes();
        resetPeakResident();
        state.ResumeTiming();
        openAndWait(form.logFiles().opener(), file.path);
        form.render(&image);
        peak = peakResidentBytes();
    }
    if (form.session().sampleLog().lineCount() != state.range(0) + 1)
        state.SkipWithError("the file did not open whole");
    const double after = residentBytes();
    state.counters["window_MB"] = after / (1024.0 * 1024.0) - before;
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["after_MB"] = after / (1024.0 * 1024.0);
    state.counters["peak_over_after"] = peak / after;
}
BENCHMARK(BM_OpenIntoTheWindow)->Arg(kDay)->Arg(kThreeWeeks)->Unit(benchmark::kMillisecond);

} // namespace
