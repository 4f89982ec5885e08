// incubator-report over three weeks of samples, one report and all seven, against mawk doing one
// of them (bench/heating.awk), in one run, each writing to /dev/null; with each run's peak
// resident set, as GNU time (the Debian package "time") reads it. Three files: the simulator's
// incubation, a heating that switches at every line and every output switching, the heater every
// few seconds. With INCUBATOR_REPORT_BEFORE set to another build of the program, the same cases run
// it too, as the anchor.
#include "ReportLog.h"

#include "base/CodePage1251.h"
#include "intake/SampleText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace {

const QString kReport = QStringLiteral(INCUBATOR_REPORT_PATH);
const QString kSimulator = QStringLiteral(INCUBATOR_SIM_PATH);
const QString kHeatingAwk = QStringLiteral(HEATING_AWK_PATH);

enum File { Simulated, SwitchingEveryLine, TogglingEveryFewSeconds };

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The daily files of a simulated incubation of 21 days, taken together as incubator-report
// takes them.
QString simulatedFile()
{
    const QString days = folder().filePath(QStringLiteral("days"));
    QProcess simulator;
    simulator.start(kSimulator, {QStringLiteral("--write-log"), days, QStringLiteral("--seed"),
                                 QStringLiteral("1"), QStringLiteral("--last-day"),
                                 QStringLiteral("2026-12-21")});
    if (!simulator.waitForFinished(-1) || simulator.exitCode() != 0)
        std::abort();
    const QString path = folder().filePath(QStringLiteral("simulated.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    for (const QString& name :
         QDir(days).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile day(QDir(days).filePath(name));
        if (!day.open(QIODevice::ReadOnly) || file.write(day.readAll()) < 0)
            std::abort();
    }
    return path;
}

// Three weeks, a sample a second, as the periodic save writes them, with the outputs given for
// each second.
QString modelFile(const QString& name, const std::function<QString(qsizetype)>& outputsAt)
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    static const QDateTime start(QDate(2024, 12, 1), QTime(0, 0, 0));
    QByteArray chunk;
    for (qsizetype s = 0; s < kThreeWeeks; ++s) {
        Readings readings;
        readings.outputs = outputsAt(s);
        readings.t1 = 370 + int(s % 7);
        readings.t2 = 368 - int(s % 7);
        readings.t3 = 296;
        readings.hm = 50 + int(s % 7);
        chunk += "\r\n";
        chunk += CodePage1251::encode(sampleLine(readings, start.addSecs(s)));
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// The outputs field with position k on where on(k) is true.
QString outputs(const std::function<bool(int)>& on)
{
    QString field = QStringLiteral("________");
    for (int k = 1; k <= 8; ++k) {
        if (on(k))
            field[k - 1] = QChar(u'0' + k);
    }
    return field;
}

const QString& pathOf(File file)
{
    static std::map<File, QString> paths;
    QString& path = paths[file];
    if (!path.isEmpty())
        return path;
    switch (file) {
    case Simulated:
        path = simulatedFile();
        break;
    case SwitchingEveryLine:
        path = modelFile(QStringLiteral("switching.txt"), [](qsizetype s) {
            return outputs([s](int k) { return k == 5 || (k == 2 && s % 2 == 1); });
        });
        break;
    case TogglingEveryFewSeconds:
        path = modelFile(QStringLiteral("toggling.txt"), [](qsizetype s) {
            return outputs([s](int k) {
                switch (k) {
                case 1:
                    return s % 3600 < 5;
                case 2:
                    return s % 5 < 2;
                case 3:
                    return s % 600 < 30;
                case 4:
                    return s % 60 < 30;
                case 5:
                    return s % 360 < 10;
                case 6:
                    return s % 360 >= 180 && s % 360 < 190;
                case 7:
                    return s % 7200 < 60;
                default:
                    return s % 7200 < 20;
                }
            });
        });
        break;
    }
    return path;
}

const char* nameOf(File file)
{
    switch (file) {
    case Simulated:
        return "simulated";
    case SwitchingEveryLine:
        return "switching";
    case TogglingEveryFewSeconds:
        return "toggling";
    }
    return "";
}

// Runs the program to its end with its output to /dev/null; its peak resident set in bytes.
// GNU time reads it for us: a child of this process would count this process's pages too
// (they are its own until exec), and GNU time is a small process of its own.
double runPeak(const QString& program, const QStringList& arguments)
{
    static const QString peakFile = folder().filePath(QStringLiteral("peak"));
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/usr/bin/time"),
                  QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"),
                              peakFile, program} +
                      arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::abort();
    QFile peak(peakFile);
    if (!peak.open(QIODevice::ReadOnly))
        std::abort();
    return peak.readAll().trimmed().toDouble() * 1024.0;
}

QByteArray output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::abort();
    return process.readAllStandardOutput();
}

void measure(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, runPeak(program, arguments));
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * kThreeWeeks);
}

const QStringList kHeating = {QStringLiteral("--report"), QStringLiteral("N")};

void oneReport(benchmark::State& state, const QString& program, File file)
{
    measure(state, program, kHeating + QStringList{pathOf(file)});
}

void allSeven(benchmark::State& state, const QString& program, File file)
{
    measure(state, program, {pathOf(file)});
}

void awkOneReport(benchmark::State& state, File file)
{
    const QStringList awk = {QStringLiteral("-f"), kHeatingAwk, pathOf(file)};
    // Both give the same text, or the comparison says nothing.
    if (output(QStringLiteral("mawk"), awk) !=
        output(kReport, kHeating + QStringList{pathOf(file)})) {
        state.SkipWithError("mawk's heating report differs from incubator-report's");
        return;
    }
    measure(state, QStringLiteral("mawk"), awk);
}

void registerAll()
{
    const QString before = qEnvironmentVariable("INCUBATOR_REPORT_BEFORE");
    for (File file : {Simulated, SwitchingEveryLine, TogglingEveryFewSeconds}) {
        const std::string name = nameOf(file);
        const auto add = [](const std::string& title, auto run) {
            benchmark::RegisterBenchmark(title.c_str(), run)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        add("oneReport/" + name, [file](benchmark::State& s) { oneReport(s, kReport, file); });
        add("mawkOneReport/" + name, [file](benchmark::State& s) { awkOneReport(s, file); });
        add("allSeven/" + name, [file](benchmark::State& s) { allSeven(s, kReport, file); });
        if (before.isEmpty())
            continue;
        add("oneReportBefore/" + name,
            [file, before](benchmark::State& s) { oneReport(s, before, file); });
        add("allSevenBefore/" + name,
            [file, before](benchmark::State& s) { allSeven(s, before, file); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
