#include "storage/RecoveryJournal.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kLine =
    QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");

// What every kept sample costs on top of the pending-save buffer while periodic saving is on.
// Without an event loop the once-a-second forcing to disk does not come round: this is the
// write alone, the first line's forcing aside.
void journalAppend(benchmark::State& state)
{
    QTemporaryDir dir;
    RecoveryJournal journal(dir.filePath(QStringLiteral("log/pending.journal")));
    qint64 lines = 0;
    for (auto _ : state) {
        journal.append(kLine);
        // Empty it now and then, as a save step would, so the file stays small.
        if (++lines % 100000 == 0) {
            state.PauseTiming();
            journal.replace({});
            state.ResumeTiming();
        }
    }
}
BENCHMARK(journalAppend);

// Emptying the journal after a save step: truncate and force to disk.
void journalEmpty(benchmark::State& state)
{
    QTemporaryDir dir;
    RecoveryJournal journal(dir.filePath(QStringLiteral("log/pending.journal")));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 300; ++i) // five minutes of samples at one a second
            journal.append(kLine);
        state.ResumeTiming();
        journal.replace({});
    }
}
BENCHMARK(journalEmpty)->Unit(benchmark::kMicrosecond);

// The mark a save step writes before it appends to the daily file: the pending lines again,
// after the file's size, in a new file that takes the journal's place once on the disk.
void journalMark(benchmark::State& state)
{
    QTemporaryDir dir;
    RecoveryJournal journal(dir.filePath(QStringLiteral("log/pending.journal")));
    const QStringList lines(300, kLine); // five minutes of samples at one a second
    for (auto _ : state)
        journal.replace(lines, RecoveryJournal::SaveMark{QStringLiteral("2024-12-21.txt"), 4096});
}
BENCHMARK(journalMark)->Unit(benchmark::kMicrosecond);

} // namespace
