#include "bench/ResidentMemory.h"
#include "storage/DailyStatistics.h"
#include "storage/RecoveryJournal.h"
#include "tests/support/TestClock.h"

#include <QDir>
#include <QFile>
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

// The journals a start may meet after a crash, a full disk or a hand that wrote there.
enum class Journal { Clean, Lines335MB, Sparse2GB, NulBytes, Line50MB, MarkWithAPath };

// Writes the journal of the given kind into dir/log, a megabyte at a time.
void writeJournal(const QTemporaryDir& dir, Journal kind)
{
    QDir(dir.path()).mkpath(QStringLiteral("log"));
    QFile file(dir.filePath(QStringLiteral("log/pending.journal")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QByteArray line = kLine.toLatin1() + "\r\n";
    const auto repeat = [&file](const QByteArray& bytes, qint64 total) {
        const QByteArray piece = bytes.repeated(std::max<qsizetype>(1, (1 << 20) / bytes.size()));
        for (qint64 written = 0; written < total; written += piece.size())
            file.write(piece);
    };
    switch (kind) {
    case Journal::Clean:
        break;
    case Journal::Lines335MB:
        repeat(line, 335LL << 20);
        break;
    case Journal::Sparse2GB:
        file.write(line);
        file.resize(2LL << 30);
        break;
    case Journal::NulBytes:
        repeat(QByteArray("T1=37,5\0\0  T2=36,8\0\r\n", 23) + line, 10LL << 20);
        break;
    case Journal::Line50MB:
        file.write(line);
        repeat(QByteArray(1 << 20, '7'), 50LL << 20);
        file.write("\r\n" + line);
        break;
    case Journal::MarkWithAPath:
        file.write("#save ../../etc/x.txt 0\r\n" + line);
        break;
    }
}

// A start's replay of each journal: its time, and how far the resident set rose above where
// it was (the journal's lines go to the daily file as a stream; nothing holds them whole).
void journalRecovery(benchmark::State& state)
{
    const auto kind = Journal(state.range(0));
    TestClock clock(QDateTime(QDate(2024, 12, 22), QTime(0, 0, 3)));
    double peakRise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        writeJournal(dir, kind);
        const double before = residentBytes();
        resetPeakResident();
        state.ResumeTiming();
        DailyStatistics statistics(dir.path(), clock);
        benchmark::DoNotOptimize(statistics.recoverJournal());
        state.PauseTiming();
        peakRise = std::max(peakRise, peakResidentBytes() - before);
        state.ResumeTiming();
    }
    state.counters["peak_rise_MB"] = peakRise / double(1 << 20);
}
BENCHMARK(journalRecovery)
    ->ArgName("journal")
    ->Arg(int(Journal::Clean))
    ->Arg(int(Journal::Lines335MB))
    ->Arg(int(Journal::Sparse2GB))
    ->Arg(int(Journal::NulBytes))
    ->Arg(int(Journal::Line50MB))
    ->Arg(int(Journal::MarkWithAPath))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
