// The sample log against a stock QPlainTextEdit doing the same work: appending a second's
// sample line, reading the newest lines for the chart, opening a file, memory, painting.
#include "base/CodePage1251.h"
#include "bench/ResidentMemory.h"
#include "bench/TextLineStore.h"
#include "samples/SampleLog.h"
#include "samples/SampleLogView.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

namespace {

constexpr qsizetype kDay = 86'400;
constexpr qsizetype kThreeWeeks = 21 * kDay;
constexpr qsizetype kChartLines = 5'050;

/// One day of sample lines, one a second; longer logs repeat it.
const QStringList& day()
{
    // Built at the first call and kept for the whole run. Benchmarks call day() before they
    // measure, so that neither the time nor the memory of these 86,400 strings falls into their
    // figures.
    static const QStringList lines = [] {
        QStringList lines;
        // The hour has no leading zero, while minutes and seconds have two digits: s = 32,707
        // gives 9:05:07. Line lengths therefore differ by one character before and after ten
        // o'clock.
        for (qsizetype s = 0; s < kDay; ++s)
            lines.append(QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  "
                                        "21.12.24 %1:%2:%3")
                             .arg(s / 3600)
                             .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(s % 60, 2, 10, QLatin1Char('0')));
        return lines;
    }();
    return lines;
}

QString textOf(qsizetype lineCount)
{
    QString text;
    text.reserve(lineCount * 64);
    for (qsizetype i = 0; i < lineCount; ++i) {
        text += day()[i % kDay];
        // The last line gets its break as well, so the text ends in one.
        text += u"\r\n";
    }
    return text;
}

// Call it while the filled store is still alive, with lineCount above zero. The growth takes in
// everything made since `before` was read, a widget included: 181,440,000 bytes over 1,814,400
// lines give 100 bytes a line and about 173 MB.
void reportMemory(benchmark::State& state, double before, qsizetype lineCount)
{
    const double grown = residentBytes() - before;
    state.counters["bytes_per_line"] = grown / double(lineCount);
    state.counters["total_MB"] = grown / (1024.0 * 1024.0);
}

/// The log, or the store it replaced.
template <typename Store> void fill(Store& store, qsizetype lineCount)
{
    for (qsizetype i = 0; i < lineCount; ++i)
        store.appendLine(day()[i % kDay]);
}

// For a QPlainTextEdit this overload and the template match equally well, and the language then
// prefers the non-template. So the same call, fill(x, n), works for the edit too, which has no
// appendLine.
void fill(QPlainTextEdit& edit, qsizetype lineCount)
{
    for (qsizetype i = 0; i < lineCount; ++i)
        edit.appendPlainText(day()[i % kDay]);
}

// The edit gets the same 800 by 600 as the log's views, so both sides lay out and paint a window
// of one size. show() only starts things off; what it posts waits until the caller processes
// events or paints.
std::unique_ptr<QPlainTextEdit> shownEdit()
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->resize(800, 600);
    edit->show();
    return edit;
}

// Memory first, while the heap is fresh.

/// Model alone (0) or with a view on screen (1).
void BM_SampleLogMemory(benchmark::State& state)
{
    const qsizetype lineCount = state.range(0);
    day();
    for (auto _ : state) {
        const double before = residentBytes();
        SampleLog log;
        // Declared after the log, so it is destroyed first, while the log it was given still
        // exists.
        std::unique_ptr<SampleLogView> view;
        if (state.range(1) != 0) {
            view = std::make_unique<SampleLogView>(log);
            view->resize(800, 600);
            view->show();
        }
        fill(log, lineCount);
        // Lets the view handle its pending show and paint events, so that what it allocates for
        // them is counted too.
        QApplication::processEvents();
        reportMemory(state, before, lineCount);
    }
}
// One iteration only: a second would start on a heap the first had already grown, and reused
// memory would not show as a rise of the resident set.
BENCHMARK(BM_SampleLogMemory)
    ->Args({kThreeWeeks, 0})
    ->Args({kThreeWeeks, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// The store before records, the same lines.
void BM_TextLineStoreMemory(benchmark::State& state)
{
    const qsizetype lineCount = state.range(0);
    day();
    for (auto _ : state) {
        const double before = residentBytes();
        TextLineStore store;
        fill(store, lineCount);
        reportMemory(state, before, lineCount);
    }
}
BENCHMARK(BM_TextLineStoreMemory)->Arg(kThreeWeeks)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The slowest single append up to 2 million lines, by the clock. On a machine shared with other
/// work the clock also counts the times the thread was not running, at random lines: the fill
/// runs three times, and a line's steady time is the least of its three. A spike of the store
/// itself (a chunk's allocation, an index that grows) comes back at the same line every time
/// and stays in the steady worst; the raw worst is given beside it.
template <typename Store> void worstAppend(benchmark::State& state)
{
    constexpr qsizetype kLines = 2'000'000;
    constexpr int kRounds = 3;
    day();
    for (auto _ : state) {
        // Starting from infinity makes the first round's time the least so far without a special
        // case. The array is allocated before any append is timed.
        std::vector<double> least(size_t(kLines), std::numeric_limits<double>::infinity());
        double worst = 0;
        qsizetype at = 0;
        for (int round = 0; round < kRounds; ++round) {
            // A new store each round, so that line i meets a store of the same length every time.
            // Without that, a spike tied to the store's growth would not come back at the same
            // index.
            Store store;
            for (qsizetype i = 0; i < kLines; ++i) {
                // The line is looked up before the clock starts, which leaves only the append
                // between the two readings.
                const QString& line = day()[i % kDay];
                const auto start = std::chrono::steady_clock::now();
                store.appendLine(line);
                const double took = std::chrono::duration<double, std::micro>(
                                        std::chrono::steady_clock::now() - start)
                                        .count();
                // Appends of 0.3, 40 and 0.3 µs at one line leave 0.3 here and raise only the raw
                // worst; 40, 41 and 42 µs leave 40, which can become the steady worst.
                least[size_t(i)] = std::min(least[size_t(i)], took);
                if (took > worst) {
                    worst = took;
                    at = i;
                }
            }
        }
        // The position in the array is the line's index from zero. Where several lines tie,
        // max_element gives the first.
        const auto steadyWorst = std::max_element(least.begin(), least.end());
        state.counters["worst_us"] = worst;
        state.counters["worst_at_line"] = double(at);
        state.counters["steady_worst_us"] = *steadyWorst;
        state.counters["steady_worst_at_line"] = double(steadyWorst - least.begin());
    }
}

void BM_SampleLogWorstAppend(benchmark::State& state)
{
    worstAppend<SampleLog>(state);
}
// A single iteration already holds three fills of 2 million lines, and the counters are set anew
// in each iteration, so they describe the last one.
BENCHMARK(BM_SampleLogWorstAppend)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TextLineStoreWorstAppend(benchmark::State& state)
{
    worstAppend<TextLineStore>(state);
}
BENCHMARK(BM_TextLineStoreWorstAppend)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlainTextEditMemory(benchmark::State& state)
{
    const qsizetype lineCount = state.range(0);
    day();
    for (auto _ : state) {
        // Read before the edit exists, so the widget itself counts, as the view does in the log's
        // run with a view on screen.
        const double before = residentBytes();
        auto edit = shownEdit();
        fill(*edit, lineCount);
        QApplication::processEvents();
        reportMemory(state, before, lineCount);
    }
}
BENCHMARK(BM_PlainTextEditMemory)->Arg(kThreeWeeks)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SampleLogAppend(benchmark::State& state)
{
    const qsizetype lineCount = state.range(0);
    day();
    for (auto _ : state) {
        // A new log for each iteration; its construction and destruction are timed along with the
        // appends.
        SampleLog log;
        fill(log, lineCount);
        benchmark::DoNotOptimize(log.lineCount());
    }
    // The rate is lines per second and kInvert turns it round into seconds per line: 3,628,800
    // lines in 1.8144 s are 2 million a second, reported as 0.5 µs.
    state.counters["per_line"] =
        benchmark::Counter(double(state.iterations() * lineCount),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleLogAppend)->Arg(kThreeWeeks)->Unit(benchmark::kMillisecond);

void BM_SampleLogAppendIntoShownView(benchmark::State& state)
{
    const qsizetype lineCount = state.range(0);
    day();
    for (auto _ : state) {
        SampleLog log;
        SampleLogView view(log);
        view.resize(800, 600);
        view.show();
        // No events are processed during the fill, so posted repaints wait. The time is that of
        // the appends with whatever the view does at once for each, plus making and showing the
        // view.
        fill(log, lineCount);
        benchmark::DoNotOptimize(log.lineCount());
    }
    state.counters["per_line"] =
        benchmark::Counter(double(state.iterations() * lineCount),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleLogAppendIntoShownView)->Arg(kThreeWeeks)->Unit(benchmark::kMillisecond);

void BM_PlainTextEditAppend(benchmark::State& state)
{
    const qsizetype lineCount = state.range(0);
    day();
    for (auto _ : state) {
        // Making, showing and destroying the edit is timed too, as with the log and its view
        // above.
        auto edit = shownEdit();
        fill(*edit, lineCount);
        benchmark::DoNotOptimize(edit->blockCount());
    }
    state.counters["per_line"] =
        benchmark::Counter(double(state.iterations() * lineCount),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainTextEditAppend)->Arg(kThreeWeeks)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SampleLogReadNewest(benchmark::State& state)
{
    SampleLog log;
    fill(log, state.range(0));
    for (auto _ : state) {
        // The log must hold at least kChartLines lines, or the first index would be negative. The
        // reported time is for all 5,050 lines together, not for one.
        for (qsizetype i = log.lineCount() - kChartLines; i < log.lineCount(); ++i)
            benchmark::DoNotOptimize(log.line(i));
    }
}
BENCHMARK(BM_SampleLogReadNewest)->Arg(kThreeWeeks)->Unit(benchmark::kMicrosecond);

void BM_PlainTextEditReadNewest(benchmark::State& state)
{
    auto edit = shownEdit();
    fill(*edit, state.range(0));
    const QTextDocument* document = edit->document();
    // Read once, since nothing changes the document inside the loop. Each block is then looked up
    // by its number, as the log's lines are by index.
    const int count = document->blockCount();
    for (auto _ : state) {
        for (int i = count - int(kChartLines); i < count; ++i)
            benchmark::DoNotOptimize(document->findBlockByNumber(i).text());
    }
}
BENCHMARK(BM_PlainTextEditReadNewest)->Arg(kDay)->Unit(benchmark::kMicrosecond);

void BM_SampleLogReplaceAll(benchmark::State& state)
{
    const QString text = textOf(state.range(0));
    SampleLog log;
    for (auto _ : state) {
        // The same log is used throughout, so from the second iteration on the time includes
        // dropping the lines of the one before.
        log.replaceAll(text);
        benchmark::DoNotOptimize(log.lineCount());
    }
}
BENCHMARK(BM_SampleLogReplaceAll)->Arg(kDay)->Arg(kThreeWeeks)->Unit(benchmark::kMillisecond);

void BM_SampleLogReplaceAllFromCp1251(benchmark::State& state)
{
    // Encoded once, outside the loop: an iteration starts from the bytes, as they would come from
    // a file, and no QString of the whole text is made here for it.
    const QByteArray bytes = CodePage1251::encode(textOf(state.range(0)));
    SampleLog log;
    for (auto _ : state) {
        log.replaceAllFromCp1251(bytes);
        benchmark::DoNotOptimize(log.lineCount());
    }
}
BENCHMARK(BM_SampleLogReplaceAllFromCp1251)
    ->Arg(kDay)
    ->Arg(kThreeWeeks)
    ->Unit(benchmark::kMillisecond);

void BM_SampleLogReplaceAllInShownView(benchmark::State& state)
{
    const QString text = textOf(state.range(0));
    SampleLog log;
    SampleLogView view(log);
    view.resize(800, 600);
    view.show();
    for (auto _ : state) {
        log.replaceAll(text);
        // Brings the repaint that the new text caused into the measured time; without it the paint
        // events would pile up unhandled.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SampleLogReplaceAllInShownView)->Arg(kDay)->Unit(benchmark::kMillisecond);

void BM_PlainTextEditSetPlainText(benchmark::State& state)
{
    const QString text = textOf(state.range(0));
    auto edit = shownEdit();
    for (auto _ : state) {
        edit->setPlainText(text);
        // Processed inside the loop for the same reason as with the log's view, so the two times
        // cover the same work.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PlainTextEditSetPlainText)->Arg(kDay)->Unit(benchmark::kMillisecond);

/// The user types one character into the middle line of three weeks of samples.
void BM_SampleLogEditMiddleLine(benchmark::State& state)
{
    SampleLog log;
    fill(log, state.range(0));
    const qsizetype middle = log.lineCount() / 2;
    // The line is read back each time, so it grows by one character per iteration. One line
    // replaces one, which keeps `middle` pointing at it. Reading the line is part of the time.
    for (auto _ : state)
        log.replaceLines(middle, 1, {log.line(middle) + u'x'});
}
BENCHMARK(BM_SampleLogEditMiddleLine)->Arg(kThreeWeeks)->Unit(benchmark::kMillisecond);

/// Paints the lines in sight at the end of the log.
void BM_SampleLogViewPaint(benchmark::State& state)
{
    SampleLog log;
    fill(log, state.range(0));
    SampleLogView view(log);
    view.resize(800, 600);
    view.show();
    // The scroll bar's range has to cover the filled log first, so this comes after the fill and
    // after the view has its size.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    // Rendering goes straight into an image of the viewport's size, so the loop needs no event
    // processing and does not wait for the screen.
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        view.viewport()->render(&image);
}
// The same window over 1,000 and over 1.8 million lines shows whether painting depends on the
// log's length or only on the lines in sight.
BENCHMARK(BM_SampleLogViewPaint)->Arg(1'000)->Arg(kThreeWeeks)->Unit(benchmark::kMicrosecond);

/// Paints a log of one line of the given length, as a binary file opened as a log gives.
void BM_SampleLogViewPaintLongLine(benchmark::State& state)
{
    SampleLog log;
    // At the largest length the string alone takes 100 MB, two bytes for each of 50 million
    // characters. It is built before the loop and not timed.
    log.appendLine(QString(state.range(0), u'x'));
    SampleLogView view(log);
    view.resize(800, 600);
    view.show();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        view.viewport()->render(&image);
}
BENCHMARK(BM_SampleLogViewPaintLongLine)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(50'000'000)
    ->Unit(benchmark::kMillisecond);

void BM_PlainTextEditPaint(benchmark::State& state)
{
    auto edit = shownEdit();
    fill(*edit, state.range(0));
    // Scrolled to the end like the log's view, so that both paint their newest lines.
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    QImage image(edit->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        edit->viewport()->render(&image);
}
BENCHMARK(BM_PlainTextEditPaint)->Arg(1'000)->Arg(kDay)->Unit(benchmark::kMicrosecond);

} // namespace
