// incubator-sim: plays an incubator controller on a pseudo-terminal, so the monitor can be
// watched at work without the hardware and end-to-end tests have a controller to talk to.

#include "programs/simulator/DailyFileSimulation.h"
#include "programs/simulator/IncubatorModel.h"
#include "programs/simulator/LineFaults.h"
#include "programs/simulator/SimulatorTerminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

using Clock = std::chrono::steady_clock;

// At 50 packets a second the period is 20 ms.
constexpr double kMaxRate = 50.0;
constexpr auto kReaderArrival = std::chrono::milliseconds(100);
constexpr auto kReaderGrace = std::chrono::seconds(1);

// The command line after its checks. A `count` of 0 runs until a stop signal, and an empty
// `linkFile` or `link` means that none is made.
struct Options {
    double rate;
    quint64 count;
    quint32 seed;
    double turnEvery;
    double excursionEvery;
    LineFaults::Settings faults;
    QString linkFile;
    QString link;
    /// Set: write daily files instead of playing on a terminal.
    std::optional<DailyFileSimulation::Plan> dailyFiles;
};

// Goes to stderr, so that stdout carries just the paths a calling script reads.
void fail(const QString& message)
{
    std::fprintf(stderr, "incubator-sim: %s\n", qPrintable(message));
}

void usageError(const QString& message)
{
    fail(message + QStringLiteral(" (see --help)"));
}

// Reads a numeric option within `lowest` to `highest`, both included, or gives `fallback` when it
// is not set. An empty result means the error has already been printed, so callers just pass the
// failure on.
template <typename Number>
std::optional<Number> readNumber(const QCommandLineParser& parser, const QString& name,
                                 Number fallback, Number lowest, Number highest)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    // The range is tested before the cast, because converting a double that does not fit an
    // integer type is undefined. For integer types the cast back then finds fractions: 2.5 becomes
    // 2, differs, and is refused.
    if (!ok || value < double(lowest) || value > double(highest) ||
        (std::is_integral_v<Number> && value != Number(value))) {
        usageError(
            QStringLiteral("--%1 wants a number from %2 to %3, not \"%4\"")
                .arg(name, QString::number(lowest), QString::number(highest), parser.value(name)));
        return std::nullopt;
    }
    return Number(value);
}

/// Day numbers such as "2,9", each from 1 to `days`.
std::optional<QList<int>> readDays(const QCommandLineParser& parser, const QString& name, int days)
{
    QList<int> list;
    if (!parser.isSet(name))
        return list;
    // Empty items are kept by the split, so "2,,9" and an empty value are refused rather than
    // skipped.
    for (const QString& item : parser.value(name).split(u',')) {
        bool ok = false;
        const int day = item.trimmed().toInt(&ok);
        if (!ok || day < 1 || day > days) {
            usageError(QStringLiteral("--%1 wants days from 1 to %2, not \"%3\"")
                           .arg(name, QString::number(days), item));
            return std::nullopt;
        }
        list.append(day);
    }
    return list;
}

// Builds the plan for --write-log from its own options and from the rate, seed and intervals in
// `options`, which the caller must have filled in before.
std::optional<DailyFileSimulation::Plan> dailyFilesPlan(const QCommandLineParser& parser,
                                                        const Options& options)
{
    const auto days = readNumber<int>(parser, QStringLiteral("days"), 21, 1, 366);
    const auto saveEvery = readNumber<int>(parser, QStringLiteral("save-every"), 5, 1, 60);
    const auto cutMinutes =
        readNumber<int>(parser, QStringLiteral("power-cut-minutes"), 150, 1, 1440);
    const auto faultMinutes =
        readNumber<int>(parser, QStringLiteral("heater-fault-minutes"), 90, 1, 1440);
    // Checked before the day lists are read, since `*days` is their upper limit and must hold a
    // value.
    if (!days || !saveEvery || !cutMinutes || !faultMinutes)
        return std::nullopt;
    const auto cutDays = readDays(parser, QStringLiteral("power-cut"), *days);
    const auto faultDays = readDays(parser, QStringLiteral("heater-fault"), *days);
    if (!cutDays || !faultDays)
        return std::nullopt;

    // The clock is read once, so the date compared below and the end of the samples agree even
    // when midnight passes meanwhile.
    const QDateTime now = QDateTime::currentDateTime();
    QDate lastDay = now.date();
    if (parser.isSet(QStringLiteral("last-day"))) {
        lastDay = QDate::fromString(parser.value(QStringLiteral("last-day")), Qt::ISODate);
        if (!lastDay.isValid()) {
            usageError(QStringLiteral("--last-day wants a date as yyyy-mm-dd, not \"%1\"")
                           .arg(parser.value(QStringLiteral("last-day"))));
            return std::nullopt;
        }
    }

    DailyFileSimulation::Plan plan;
    plan.logFolder = parser.value(QStringLiteral("write-log"));
    // The last day counts as one of the days: with 21 days ending on the 21st of a month,
    // addDays(-20) gives the 1st.
    plan.firstDay = lastDay.addDays(1 - *days);
    // Today ends at the present moment; another last day runs to the midnight that closes it,
    // which is 00:00 of the following day.
    plan.end = lastDay == now.date() ? now : QDateTime(lastDay.addDays(1), QTime(0, 0));
    plan.samplesPerSecond = options.rate;
    plan.saveEveryMinutes = *saveEvery;
    plan.seed = options.seed;
    plan.turnEverySeconds = options.turnEvery;
    plan.excursionEverySeconds = options.excursionEvery;
    plan.powerCutDays = *cutDays;
    plan.powerCutMinutes = *cutMinutes;
    plan.heaterFaultDays = *faultDays;
    plan.heaterFaultMinutes = *faultMinutes;
    return plan;
}

// Declares the options, then reads and checks them. An empty result means the reason is already on
// stderr; --help and --version end the process from in here.
std::optional<Options> parseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays an incubator controller on a pseudo-terminal. Prints the path of the terminal\n"
        "on the first line of stdout, then sends 8-byte controller packets to it: heating and\n"
        "humidifier holding 37.7 C and 50-60 % humidity, tray turns, and now and then a stuck\n"
        "heater that drives T1 past 39.0 C until emergency cooling brings it back.\n"
        "Counts of the form \"every N\" take 0 for never. SIGINT or SIGTERM end it."));
    parser.addHelpOption();
    parser.addVersionOption();
    // `fallback` goes into the help text and nowhere else. The value really used is the one passed
    // to readNumber further down, so a changed default has to be changed in both places.
    const auto option = [&parser](const char* name, const char* help, const char* valueName,
                                  const char* fallback = nullptr) {
        QString text = QString::fromLatin1(help);
        if (fallback)
            text += QStringLiteral(" (default %1)").arg(QString::fromLatin1(fallback));
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), text, QString::fromLatin1(valueName)));
    };
    // These names are looked up again as strings below. A name that is read but was not added here
    // counts as not set, and its fallback is used.
    option("rate", "Packets per second, more than 0 and at most 50.", "R", "1");
    option("count", "Stop after N packets; 0 runs until stopped.", "N", "0");
    option("seed", "Seed of the simulation's noise, for a run that repeats.", "N", "random");
    option("turn-every", "Turn the tray (outputs 5 and 6) every S simulated seconds.", "S", "180");
    option("excursion-every", "Let the heater stick every S simulated seconds.", "S", "600");
    option("bad-checksum-every", "Send every Nth packet with a wrong checksum.", "N", "0");
    option("split-every", "Send every Nth packet in two writes 50 ms apart.", "N", "0");
    option("lose-byte-every", "Leave one byte out of every Nth packet.", "N", "0");
    option("pause-every", "Stay silent for --pause-seconds after every Nth packet.", "N", "0");
    option("pause-seconds", "Length of those silences.", "S", "5");
    option("link-file", "Also write the terminal's path to the file PATH.", "PATH");
    option("link", "Also make PATH a symbolic link to the terminal.", "PATH");
    option("write-log",
           "Instead of playing on a terminal, write the daily statistics files of a whole\n"
           "incubation into the folder DIR as the monitor would have saved them, one sample\n"
           "each 1/R seconds, as fast as the machine goes; print each file's path.",
           "DIR");
    option("days", "With --write-log: days of the incubation.", "N", "21");
    option("last-day",
           "With --write-log: its last day, yyyy-mm-dd; today's samples end at the\n"
           "present moment.",
           "DATE", "today");
    option("save-every", "With --write-log: minutes between saves.", "M", "5");
    option("power-cut",
           "With --write-log: days (1 is the first, comma-separated) with a power\n"
           "cut from 02:40.",
           "DAYS");
    option("power-cut-minutes", "Length of those power cuts.", "M", "150");
    option("heater-fault", "With --write-log: days on which the heater burns out at 13:00.",
           "DAYS");
    option("heater-fault-minutes", "Minutes until the heater is replaced.", "M", "90");
    // parse() leaves the reporting to this program, where process() would print its own message
    // and exit. That keeps the "incubator-sim:" prefix and the exit code 2 of usage errors.
    if (!parser.parse(app.arguments())) {
        usageError(parser.errorText());
        return std::nullopt;
    }
    // Handled before the values are checked, so --help works next to a wrong number too.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp();
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    if (!parser.positionalArguments().isEmpty()) {
        usageError(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments()[0]));
        return std::nullopt;
    }
    constexpr double kDay = 86400;
    constexpr int kIntMax = std::numeric_limits<int>::max();
    // The range lets 0 through because readNumber includes its limits; the test further down
    // refuses it.
    const auto rate = readNumber<double>(parser, QStringLiteral("rate"), 1.0, 0.0, kMaxRate);
    // readNumber goes through a double, which holds whole numbers exactly up to 2^53, so a count
    // up to 2^52 arrives unchanged.
    const auto count = readNumber<quint64>(parser, QStringLiteral("count"), 0, 0, quint64(1) << 52);
    // The random fallback is drawn before readNumber looks at the option, and is dropped when
    // --seed is given.
    const auto seed =
        readNumber<quint32>(parser, QStringLiteral("seed"), QRandomGenerator::system()->generate(),
                            0, std::numeric_limits<quint32>::max());
    const auto turn = readNumber<double>(parser, QStringLiteral("turn-every"), 180, 0, kDay);
    const auto excursion =
        readNumber<double>(parser, QStringLiteral("excursion-every"), 600, 0, kDay);
    const auto badChecksum =
        readNumber<int>(parser, QStringLiteral("bad-checksum-every"), 0, 0, kIntMax);
    const auto split = readNumber<int>(parser, QStringLiteral("split-every"), 0, 0, kIntMax);
    const auto lose = readNumber<int>(parser, QStringLiteral("lose-byte-every"), 0, 0, kIntMax);
    const auto pause = readNumber<int>(parser, QStringLiteral("pause-every"), 0, 0, kIntMax);
    const auto pauseSeconds =
        readNumber<double>(parser, QStringLiteral("pause-seconds"), 5, 0, 3600);
    // Tested after all of them were read, so one start reports each wrong number among them
    // instead of stopping at the first.
    if (!rate || !count || !seed || !turn || !excursion || !badChecksum || !split || !lose ||
        !pause || !pauseSeconds)
        return std::nullopt;
    // A rate of 0 would make the period 1 / rate infinite.
    if (*rate <= 0) {
        usageError(QStringLiteral("--rate must be more than 0"));
        return std::nullopt;
    }

    Options options;
    options.rate = *rate;
    options.count = *count;
    options.seed = *seed;
    options.turnEvery = *turn;
    options.excursionEvery = *excursion;
    // Filled by position, so the order must match the fields of LineFaults::Settings. Seconds
    // become milliseconds: 2.5 gives 2500, and the limit of 3600 gives 3600000, well within an
    // int.
    options.faults = {*badChecksum, *split, *lose, *pause, int(*pauseSeconds * 1000)};
    options.linkFile = parser.value(QStringLiteral("link-file"));
    options.link = parser.value(QStringLiteral("link"));
    if (parser.isSet(QStringLiteral("write-log"))) {
        // Comes after the other fields are set, because the plan copies the rate, seed and
        // intervals from `options`.
        options.dailyFiles = dailyFilesPlan(parser, options);
        if (!options.dailyFiles)
            return std::nullopt;
    }
    return options;
}

// Publishes the terminal's path as asked. On failure the link file may already be written, so the
// caller runs removeLinks in that case as well.
bool makeLinks(const Options& options, const QString& path)
{
    if (!options.linkFile.isEmpty()) {
        QFile file(options.linkFile);
        // The flush brings a write error to light here, while it can still be reported, and puts
        // the path in the file before it is announced on stdout.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(path.toLocal8Bit() + '\n') < 0 || !file.flush()) {
            fail(QStringLiteral("cannot write %1: %2").arg(options.linkFile, file.errorString()));
            return false;
        }
    }
    if (!options.link.isEmpty()) {
        // Replace a link left by an earlier run, but never a real file.
        if (QFileInfo(options.link).isSymLink())
            QFile::remove(options.link);
        // QFile::link does not overwrite an existing name, so a real file at that place makes this
        // fail and stays as it is.
        if (!QFile::link(path, options.link)) {
            fail(QStringLiteral("cannot make the link %1").arg(options.link));
            return false;
        }
    }
    return true;
}

void removeLinks(const Options& options, const QString& path)
{
    if (!options.linkFile.isEmpty())
        QFile::remove(options.linkFile);
    // The link goes only if it still points to this terminal: a later run may have put its own
    // link under the same name.
    const QFileInfo link(options.link);
    if (!options.link.isEmpty() && link.isSymLink() && link.symLinkTarget() == path)
        QFile::remove(options.link);
}

/// Sleeps until `deadline`; false when SIGINT or SIGTERM came first.
bool sleepUntil(Clock::time_point deadline, const sigset_t& stopSignals)
{
    // sigtimedwait may return early when another signal's handler interrupts it, so the time left
    // is worked out anew until the deadline has passed.
    for (;;) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return true;
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left);
        // timespec wants the nanoseconds below one second: 2.5 s left becomes 2 s and 500000000
        // ns.
        const timespec timeout{time_t(nanoseconds.count() / 1000000000),
                               long(nanoseconds.count() % 1000000000)};
        // Works only while the signals are blocked, as main sets them up; otherwise their default
        // action would end the process before the links are removed. A signal received here is
        // used up.
        if (::sigtimedwait(&stopSignals, nullptr, &timeout) > 0)
            return false;
    }
}

Clock::duration seconds(double value)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
}

/// Sends packets until the count is reached or a stop signal comes; false on a stop signal.
bool run(const Options& options, SimulatorTerminal& terminal, const sigset_t& stopSignals)
{
    // The model, the faults and the packet numbers live for one run, so a given seed and options
    // repeat the same sequence of packets.
    IncubatorModel model(options.seed, options.turnEvery, options.excursionEvery);
    const LineFaults faults(options.faults);
    // At 4 packets a second the period is 0.25 s; after a packet with 5000 ms of silence the next
    // step is 5.25 s.
    const double period = 1.0 / options.rate;
    // Bytes a reader would have taken within about a second; more unread means nobody reads,
    // and a monitor that opens the line later should not get a backlog.
    const int unreadLimit = int(std::max(1.0, options.rate)) * SimulatedPacket::kSize;

    double step = period; // since the previous packet, silence included
    Clock::time_point deadline = Clock::now();
    // Numbers start at 1, as LineFaults expects; with 0 the first packet would match each fault
    // that is turned on.
    for (quint64 number = 1; options.count == 0 || number <= options.count; ++number) {
        // Counted from the present when the deadline has already passed, so a delay shifts the
        // later packets instead of releasing a burst of them. The first packet comes one period
        // after the start.
        deadline = std::max(deadline, Clock::now()) + seconds(step);
        if (!sleepUntil(deadline, stopSignals))
            return false;
        // Checked before the write, so the newest packet survives the clearing. At one packet a
        // second the limit is 8 bytes: with 16 unread before the third packet, both old ones go.
        if (terminal.unreadBytes() > unreadLimit)
            terminal.discardUnread();

        // The model moves on by the same step the line has just waited, which keeps simulated time
        // in pace with the packets.
        const LineFaults::Transmission transmission =
            faults.transmit(number, model.advance(step).encode());
        for (qsizetype part = 0; part < transmission.parts.size(); ++part) {
            // Only the second piece of a split packet waits. A stop signal in this gap leaves the
            // packet half sent.
            if (part > 0 &&
                !sleepUntil(Clock::now() + std::chrono::milliseconds(LineFaults::kSplitGapMs),
                            stopSignals))
                return false;
            terminal.write(transmission.parts[part]);
        }
        // The simulated incubator lives through the silence as well.
        step = period + transmission.silenceAfterMs / 1000.0;
    }
    // Reached only when the count is complete, which is when the caller gives the reader time to
    // finish.
    return true;
}

/// Gives a reader a moment to take the last packets before the terminal goes away with them.
void letReaderFinish(SimulatorTerminal& terminal, const sigset_t& stopSignals)
{
    // Bytes just written reach the reader's queue a little later, so a count of unread
    // bytes taken at once may still miss them.
    if (!sleepUntil(Clock::now() + kReaderArrival, stopSignals))
        return;
    // Bounds the wait, so that a terminal nobody reads does not keep the program from ending.
    const auto end = Clock::now() + kReaderGrace;
    // Looks again every 10 ms and ends when the queue is empty, the grace is over or a stop signal
    // comes; the work is all in the condition.
    while (terminal.unreadBytes() > 0 && Clock::now() < end &&
           sleepUntil(Clock::now() + std::chrono::milliseconds(10), stopSignals)) {
    }
}

} // namespace

// Exit codes: 2 for wrong usage, 1 for a failure while working, 0 for a finished run and for one
// ended by a stop signal.
int main(int argc, char* argv[])
{
    // Blocked, so that they wait for sigtimedwait between packets and end the run cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Done before anything else is set up, because new threads inherit the mask. A thread with
    // these signals unblocked could receive one and end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("incubator-sim"));
    // Has to precede parseOptions, where --version prints it.
    QCoreApplication::setApplicationVersion(QStringLiteral(INCUBATOR_VERSION));
    const std::optional<Options> options = parseOptions(app);
    if (!options)
        return 2;
    // Writing daily files replaces the playing altogether: no terminal is opened and no links are
    // made.
    if (options->dailyFiles) {
        DailyFileSimulation simulation(*options->dailyFiles);
        const Result result = simulation.run();
        // Printed before the result is looked at, so files written ahead of a failure are still
        // listed.
        for (const QString& path : simulation.filesWritten())
            std::printf("%s\n", qPrintable(path));
        if (!result) {
            fail(result.message());
            return 1;
        }
        return 0;
    }

    SimulatorTerminal terminal;
    QString error;
    if (!terminal.open(error)) {
        fail(error);
        return 1;
    }
    // Links first, so that whoever waits for the path on stdout finds them in place.
    if (!makeLinks(*options, terminal.slavePath())) {
        // The link file may exist although the symbolic link failed, so what was made is taken
        // back.
        removeLinks(*options, terminal.slavePath());
        return 1;
    }
    std::printf("%s\n", qPrintable(terminal.slavePath()));
    // Into a pipe, stdout is buffered in blocks; without the flush a script waiting for the path
    // would not get it while packets are being sent.
    std::fflush(stdout);

    // After a stop signal the grace for the reader is skipped, so the program ends promptly.
    if (run(*options, terminal, stopSignals))
        letReaderFinish(terminal, stopSignals);
    // Runs while `terminal` is still open, so the link is gone before its target is.
    removeLinks(*options, terminal.slavePath());
    return 0;
}
