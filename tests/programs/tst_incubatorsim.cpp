/*
 * Runs the simulator program as a separate process and checks what it puts on its pseudo-terminal,
 * on its standard streams, in its exit code and in its files. Tests that need the terminal path
 * call start, which waits for it on standard output; those that read packets then open it with
 * Terminal. Decoded packets are compared with an IncubatorModel run here from the same seed, and
 * written log files are read back through OverviewReader. Each test has its own process and, where
 * it needs files, its own temporary directory, so no test depends on another having run.
 */
#include "intake/AlarmLimits.h"
#include "intake/PacketReceiver.h"
#include "overview/OverviewReader.h"
#include "programs/simulator/IncubatorModel.h"
#include "programs/simulator/SimulatedPacket.h"
#include "tests/support/TestClock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
const QString kSimulator = QStringLiteral(INCUBATOR_SIM_PATH);

/// The slave side of the simulator's terminal, opened the way a reader would.
class Terminal {
public:
    // O_NOCTTY keeps the opened terminal from becoming the test's controlling terminal. O_NONBLOCK
    // makes a read with nothing waiting fail with EAGAIN instead of blocking, which both read
    // loops below rely on. A failed open leaves -1, which isOpen reports.
    explicit Terminal(const QString& path)
        : m_fd(::open(path.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK))
    {}
    ~Terminal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns its descriptor, so a copy would close the same number twice, the second time
    // perhaps after it had been given to another file.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    /// Reads until the simulator closes the terminal or `timeoutMs` has passed.
    QByteArray readToEnd(int timeoutMs)
    {
        QByteArray bytes;
        readEvents(timeoutMs, [&bytes](QByteArrayView read) { bytes.append(read); });
        return bytes;
    }

    /// Hands every read, as it comes, to `receive` until the simulator closes the terminal
    /// or `timeoutMs` has passed.
    template <typename Receive> void readEvents(int timeoutMs, Receive receive)
    {
        QElapsedTimer timer;
        timer.start();
        // The deadline is looked at between polls, and a poll waits at most 50 ms, so a silent
        // line is given up at most about 50 ms late.
        while (timer.elapsed() < timeoutMs) {
            // Only POLLIN is asked for, but poll also reports a hang-up unasked, so the simulator
            // closing its side wakes the loop too.
            pollfd event{m_fd, POLLIN, 0};
            // A timeout (0) and a failed poll, such as one interrupted by a signal (-1), are
            // treated alike: try again until the deadline.
            if (::poll(&event, 1, 50) <= 0)
                continue;
            char buffer[256];
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            // A read may hold part of a packet or several packets; the receiver has to cope with
            // both. Zero bytes, or an error other than EAGAIN, is taken as the end of the line,
            // while EAGAIN means that nothing is there yet.
            if (count > 0)
                receive(QByteArrayView(buffer, count));
            else if (count == 0 || errno != EAGAIN)
                break;
        }
    }

    /// What is waiting to be read right now.
    QByteArray readWaiting()
    {
        QByteArray bytes;
        char buffer[256];
        ssize_t count;
        // Stops at the first read that brings nothing. On the non-blocking descriptor an empty
        // terminal gives -1 at once, so this takes the backlog without waiting for new packets.
        while ((count = ::read(m_fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, count);
        return bytes;
    }

private:
    int m_fd;
};

/// Starts the simulator and gives its terminal's path, or an empty string.
QString start(QProcess& process, const QStringList& arguments)
{
    process.start(kSimulator, arguments);
    if (!process.waitForStarted(5000))
        return {};
    // Output may arrive in pieces, so this waits for a whole line. waitForReadyRead returns false
    // after 5 seconds of silence or when the process ends, and readLine then gives whatever is
    // there, possibly nothing.
    while (!process.canReadLine() && process.waitForReadyRead(5000)) {
    }
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// Needs at least eight bytes: the first seven are summed and the eighth is the checksum. The cast
// matters where char is signed, since a stored byte of 0x80 or more would otherwise be compared as
// a negative number.
bool checksumHolds(const QByteArray& packet)
{
    return SimulatedPacket::checksum(packet.first(7)) == std::uint8_t(packet[7]);
}

} // namespace

class TestIncubatorSim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsPackets_data();
    void sendsPackets();
    void lateReaderGetsNoOldBacklog();
    void receiverRecoversFromALostByte();
    void endsCleanlyOnSigterm();
    void leavesARealFileInPlaceOfTheLink();
    void rejectsBadArguments_data();
    void rejectsBadArguments();
    void answersHelpAndVersion_data();
    void answersHelpAndVersion();
    void writesDailyFilesWithAPowerCutAndAHeaterFault();
};

// Five packets of eight bytes make 40 bytes on a line without losses. Each row adds its fault
// options to the common arguments in sendsPackets.
void TestIncubatorSim::sendsPackets_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("expectedBytes");
    // Packets, counted from 1, whose checksum must fail; the others must hold.
    QTest::addColumn<QList<int>>("badPackets");

    QTest::newRow("clean line") << QStringList{} << 40 << QList<int>{};
    QTest::newRow("bad checksum every 2")
        << QStringList{QStringLiteral("--bad-checksum-every"), QStringLiteral("2")} << 40
        << QList<int>{2, 4};
    // Splitting changes when the bytes arrive, not which bytes: the count and the checksums must
    // be those of the clean line.
    QTest::newRow("every packet split")
        << QStringList{QStringLiteral("--split-every"), QStringLiteral("1")} << 40 << QList<int>{};
    // With five packets, every fifth means just the last one, so 39 bytes come and the first four
    // packets stay aligned. A loss further forward would shift every later packet and break the
    // fixed slicing in sendsPackets.
    QTest::newRow("last packet loses a byte")
        << QStringList{QStringLiteral("--lose-byte-every"), QStringLiteral("5")} << 39
        << QList<int>{};
}

void TestIncubatorSim::sendsPackets()
{
    QFETCH(QStringList, faults);
    QFETCH(int, expectedBytes);
    QFETCH(QList<int>, badPackets);

    QProcess simulator;
    const QString path =
        start(simulator,
              QStringList{QStringLiteral("--rate"), QStringLiteral("20"), QStringLiteral("--count"),
                          QStringLiteral("5"), QStringLiteral("--seed"), QStringLiteral("4")} +
                  faults);
    // The pattern also fails on the empty string that start gives when the simulator could not be
    // started.
    QVERIFY2(QRegularExpression(QStringLiteral("^/dev/pts/[0-9]+$")).match(path).hasMatch(),
             qPrintable(path));
    Terminal terminal(path);
    QVERIFY(terminal.isOpen());

    // The packet count makes the simulator end by itself, which closes the terminal and ends this
    // read. At 20 packets a second the five take about a quarter of a second, so the 10 seconds
    // are just a limit for a hanging run.
    const QByteArray bytes = terminal.readToEnd(10000);
    QVERIFY(simulator.waitForFinished(5000));
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.exitCode(), 0);
    QCOMPARE(bytes.size(), expectedBytes);
    // Goes over whole packets only. For 40 bytes number runs to 5; for 39 bytes it stops at 4,
    // because 5 * 8 is more than 39, and the cut packet is left out.
    for (int number = 1; number * SimulatedPacket::kSize <= bytes.size(); ++number) {
        const QByteArray packet =
            bytes.sliced((number - 1) * SimulatedPacket::kSize, SimulatedPacket::kSize);
        // Two booleans compared with != work as an exclusive or: a listed packet must fail its
        // checksum and an unlisted one must pass.
        QVERIFY2(checksumHolds(packet) != badPackets.contains(number),
                 qPrintable(QStringLiteral("packet %1: %2")
                                .arg(number)
                                .arg(QString::fromLatin1(packet.toHex(' ')))));
        // The temperature is sent low byte first in sixteenths. Bytes 0x58 0x02 make 0x0258 = 600,
        // and 600 / 16 = 37.5. The casts keep a low byte of 0x80 or more from being sign-extended
        // over the high byte.
        const double t1 = (std::uint8_t(packet[1]) | std::uint8_t(packet[2]) << 8) / 16.0;
        QVERIFY2(t1 > 37.0 && t1 < 38.5, qPrintable(QString::number(t1)));
    }
}

void TestIncubatorSim::lateReaderGetsNoOldBacklog()
{
    QProcess simulator;
    const QString path = start(simulator, {QStringLiteral("--rate"), QStringLiteral("50")});
    QVERIFY(!path.isEmpty());
    // Nobody reads for three seconds: 150 packets, of which a reader should not get most.
    QTest::qWait(3000);
    Terminal terminal(path);
    QVERIFY(terminal.isOpen());
    // Taken in one go before the simulator is stopped, so it holds what had piled up while nobody
    // was reading.
    const QByteArray backlog = terminal.readWaiting();
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(5000));

    // At most 60 packets, 480 bytes, may remain of the roughly 1200 bytes sent in three seconds.
    // It must not be empty either, which would mean that a late reader gets nothing at all.
    QVERIFY2(backlog.size() > 0 && backlog.size() <= 60 * SimulatedPacket::kSize,
             qPrintable(QString::number(backlog.size())));
    // Old data has to be dropped in whole packets. If the remainder began inside a packet, the
    // slices below would be shifted and their checksums would fail.
    QCOMPARE(backlog.size() % SimulatedPacket::kSize, 0);
    for (qsizetype at = 0; at < backlog.size(); at += SimulatedPacket::kSize)
        QVERIFY(checksumHolds(backlog.sliced(at, SimulatedPacket::kSize)));
}

// The line as a real 4800-baud one delivers it, each packet in pieces, and every third packet
// losing a byte; read by the monitor's receiver as the bytes come.
void TestIncubatorSim::receiverRecoversFromALostByte()
{
    // Seven packets put a good one after each loss: packets 4 and 5 follow the loss in 3, and
    // packet 7 follows the loss in 6. The seed is shared with the model below, which must produce
    // the same readings.
    constexpr int kCount = 7;
    constexpr std::uint32_t kSeed = 4;
    QProcess simulator;
    const QString path =
        start(simulator, {QStringLiteral("--rate"), QStringLiteral("1"), QStringLiteral("--count"),
                          QString::number(kCount), QStringLiteral("--seed"), QString::number(kSeed),
                          QStringLiteral("--split-every"), QStringLiteral("1"),
                          QStringLiteral("--lose-byte-every"), QStringLiteral("3")});
    QVERIFY(!path.isEmpty());
    Terminal terminal(path);
    QVERIFY(terminal.isOpen());

    const TestClock clock;
    PacketReceiver receiver(clock);
    QList<std::optional<Readings>> decoded; // nullopt for a rejected packet
    // The pieces are passed on as they arrive, each with the time of its arrival. Collecting them
    // first with readToEnd would lose the pauses between packets. Seven packets at one a second
    // fit well within the 20 seconds.
    terminal.readEvents(20000, [&](QByteArrayView bytes) {
        for (const DecodeResult& result : receiver.receive(bytes, std::chrono::steady_clock::now()))
            decoded.append(result.checksumOk ? std::optional(result.readings) : std::nullopt);
    });
    QVERIFY(simulator.waitForFinished(5000));

    // Packets 3 and 6 lose a byte and give nothing; every other one is the simulator's own.
    IncubatorModel model(kSeed, 180, 600);
    QList<std::optional<Readings>> expected;
    // The model is advanced for the damaged packets too, one second each as at rate 1, because its
    // state carries on from packet to packet. Only the expected list skips them, which leaves
    // packets 1, 2, 4, 5 and 7.
    for (int number = 1; number <= kCount; ++number) {
        const QByteArray packet = model.advance(1.0).encode();
        ControllerPacket::Bytes bytes;
        std::copy(packet.begin(), packet.end(), bytes.begin());
        if (number % 3 != 0)
            expected.append(ControllerPacket::decode(bytes));
    }
    // Rejected packets are in decoded as nullopt, so a damaged packet reported as a bad one would
    // make this count too high.
    QCOMPARE(decoded.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Checked before the fields, since -> on an empty optional is undefined. The number in the
        // message is the place in the list from 0, not the packet's number on the line.
        QVERIFY2(decoded[i], qPrintable(QStringLiteral("packet %1 rejected").arg(i)));
        QCOMPARE(decoded[i]->outputs, expected[i]->outputs);
        QCOMPARE(decoded[i]->t1, expected[i]->t1);
        QCOMPARE(decoded[i]->t2, expected[i]->t2);
        QCOMPARE(decoded[i]->t3, expected[i]->t3);
    }
}

void TestIncubatorSim::endsCleanlyOnSigterm()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("controller"));
    const QString linkFile = dir.filePath(QStringLiteral("controller.txt"));

    QProcess simulator;
    const QString path =
        start(simulator, {QStringLiteral("--link"), link, QStringLiteral("--link-file"), linkFile});
    QVERIFY(!path.isEmpty());
    // The link and the file are looked at as soon as the path has been printed, so the simulator
    // has to create both before it prints.
    QCOMPARE(QFileInfo(link).symLinkTarget(), path);
    QFile file(linkFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(file.readAll()), path + QLatin1Char('\n'));

    simulator.terminate();
    QVERIFY(simulator.waitForFinished(5000));
    // A process killed by an unhandled SIGTERM is reported as CrashExit, so NormalExit with code 0
    // shows that the signal was caught.
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.exitCode(), 0);
    // Asks about the link itself. QFileInfo::exists follows links and would call a leftover link
    // to the vanished terminal missing, hiding the failure.
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(linkFile));
}

void TestIncubatorSim::leavesARealFileInPlaceOfTheLink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    // Closing writes out the buffered bytes, so the simulator meets a file with contents.
    file.close();

    QProcess simulator;
    // Started directly and not through start, as no path is expected: the process must end by
    // itself with code 1, unlike the code 2 for bad arguments, and print nothing on standard
    // output.
    simulator.start(kSimulator, {QStringLiteral("--link"), path});
    QVERIFY(simulator.waitForFinished(5000));
    QCOMPARE(simulator.exitCode(), 1);
    QVERIFY(simulator.readAllStandardOutput().isEmpty());
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

// The second column is text the error message must contain, so that the user is told which
// argument was wrong.
void TestIncubatorSim::rejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");

    QTest::newRow("rate 0") << QStringList{QStringLiteral("--rate"), QStringLiteral("0")}
                            << QStringLiteral("rate");
    // Just above the limit: lateReaderGetsNoOldBacklog runs with a rate of exactly 50.
    QTest::newRow("rate above 50")
        << QStringList{QStringLiteral("--rate"), QStringLiteral("50.5")} << QStringLiteral("rate");
    QTest::newRow("rate not a number")
        << QStringList{QStringLiteral("--rate"), QStringLiteral("fast")} << QStringLiteral("rate");
    QTest::newRow("negative count")
        << QStringList{QStringLiteral("--count"), QStringLiteral("-1")} << QStringLiteral("count");
    QTest::newRow("fractional interval")
        << QStringList{QStringLiteral("--split-every"), QStringLiteral("1.5")}
        << QStringLiteral("split-every");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--baud")} << QStringLiteral("baud");
    // Day 2 lies within the three days and day 4 does not, so one bad entry must be enough to
    // reject the whole list.
    QTest::newRow("power cut after the last day")
        << QStringList{QStringLiteral("--write-log"), QStringLiteral("/nonexistent"),
                       QStringLiteral("--days"),      QStringLiteral("3"),
                       QStringLiteral("--power-cut"), QStringLiteral("2,4")}
        << QStringLiteral("power-cut");
    QTest::newRow("last day not a date")
        << QStringList{QStringLiteral("--write-log"), QStringLiteral("/nonexistent"),
                       QStringLiteral("--last-day"), QStringLiteral("20.12.2024")}
        << QStringLiteral("last-day");
    QTest::newRow("stray argument")
        << QStringList{QStringLiteral("/dev/ttyS0")} << QStringLiteral("/dev/ttyS0");
}

void TestIncubatorSim::rejectsBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);

    QProcess simulator;
    simulator.start(kSimulator, arguments);
    QVERIFY(simulator.waitForFinished(5000));
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.exitCode(), 2);
    // Standard output is where a caller reads the terminal path, so the error must go to standard
    // error and leave this empty.
    QVERIFY(simulator.readAllStandardOutput().isEmpty());
    const QString error = QString::fromLocal8Bit(simulator.readAllStandardError());
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY2(error.trimmed().endsWith(u"(see --help)"), qPrintable(error));
}

void TestIncubatorSim::answersHelpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");

    QTest::newRow("help") << QStringList{QStringLiteral("--help")}
                          << QStringLiteral("--write-log <DIR>");
    // The version wins over the rest of the line, even a bad value.
    QTest::newRow("version") << QStringList{QStringLiteral("--rate"), QStringLiteral("0"),
                                            QStringLiteral("--version")}
                             << QStringLiteral("incubator-sim ") +
                                    QStringLiteral(INCUBATOR_VERSION) + u'\n';
}

void TestIncubatorSim::answersHelpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);

    QTemporaryDir dir;
    QProcess simulator;
    // Run in an empty directory so that the last check can show that neither option creates a
    // file.
    simulator.setWorkingDirectory(dir.path());
    simulator.start(kSimulator, arguments);
    QVERIFY(simulator.waitForFinished(5000));
    QCOMPARE(simulator.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(simulator.readAllStandardOutput());
    // The version row includes the line break, so a longer version that merely starts with the
    // expected one does not match.
    QVERIFY2(out.contains(printed), qPrintable(out));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestIncubatorSim::writesDailyFilesWithAPowerCutAndAHeaterFault()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log"));
    QProcess simulator;
    // Three days ending on 22 December are the 20th, 21st and 22nd. The power cut falls on the
    // second and the heater fault on the third, so their effects can be checked apart.
    simulator.start(kSimulator,
                    {QStringLiteral("--write-log"), log, QStringLiteral("--days"),
                     QStringLiteral("3"), QStringLiteral("--last-day"),
                     QStringLiteral("2024-12-22"), QStringLiteral("--power-cut"),
                     QStringLiteral("2"), QStringLiteral("--heater-fault"), QStringLiteral("3"),
                     QStringLiteral("--excursion-every"), QStringLiteral("0"),
                     QStringLiteral("--seed"), QStringLiteral("3")});
    QVERIFY(simulator.waitForFinished(60000));
    QCOMPARE(simulator.exitCode(), 0);
    const QStringList printed =
        QString::fromLocal8Bit(simulator.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Exactly the days asked: the last minutes close the last day's file, not a fourth one.
    QCOMPARE(printed.size(), 3);
    QVERIFY(printed.last().endsWith(u"2024-12-22.txt"));
    QFile last(printed.last());
    QVERIFY(last.open(QIODevice::ReadOnly));
    // The last line has no line break after it, and the first file starts with one: breaks are
    // written before a line, not after it.
    QVERIFY(last.readAll().endsWith("22.12.24 23:59:59"));

    QFile first(printed.first());
    QVERIFY(first.open(QIODevice::ReadOnly));
    QVERIFY(first.read(3) == "\r\nT");

    const QDate day1(2024, 12, 20);
    const auto overview =
        OverviewReader::read(log, day1, day1.addDays(2), QDateTime::currentDateTime());
    // No line was read as free text and none fell outside the three days, so the counts below
    // cover the whole log.
    QCOMPARE(overview.counts().textLines, 0);
    QCOMPARE(overview.counts().linesOutside, 0);
    // The cut: from the last save before 02:40 of the second day to 05:10.
    QCOMPARE(overview.gaps().size(), size_t(1));
    // Seconds from the start of the first day: 86400 + 7200 + 2400 = 96000, and 150 minutes later
    // 105000, which is 05:10. The gap may start up to 300 seconds before the cut, as lines not yet
    // saved are lost with it.
    const qint64 cutStart = 86400 + 2 * 3600 + 40 * 60;
    const qint64 cutEnd = cutStart + 150 * 60;
    QVERIFY2(overview.gaps()[0].start <= cutStart && overview.gaps()[0].start > cutStart - 300,
             qPrintable(QString::number(overview.gaps()[0].start)));
    QCOMPARE(overview.gaps()[0].end, cutEnd);
    // A sample at each end of the gap, none between.
    QCOMPARE(overview.counts().sampleLines, 3 * 86400 - (cutEnd - overview.gaps()[0].start - 1));
    // Cold after the cut, until the heater has caught up.
    const AlarmLimits limits;
    // Minutes are counted from the start of the first day as well: 105000 / 60 = 1750 is the
    // minute the power returns, and 1810 is an hour later.
    QVERIFY(overview.minute(cutEnd / 60).t1Outside(limits));
    QVERIFY(!overview.minute(cutEnd / 60 + 60).t1Outside(limits));

    // The burnt-out heater: switched on all the time, and the air goes cold.
    const qsizetype faultHour = 2 * 24 + 13;
    // Hour 61 is 13:00 to 14:00 of the third day, and 80 minutes after its start is 14:20. The
    // checks on hour 59 and on the minute at 12:00 show a working heater and air within limits
    // beforehand, so the cold is not left over from the power cut.
    QCOMPARE(*overview.heatingShare(faultHour), 1.0);
    QVERIFY(overview.minute(faultHour * 60 + 80).t1Max < 300);
    QVERIFY(*overview.heatingShare(faultHour - 2) < 0.9);
    QVERIFY(!overview.minute((faultHour - 1) * 60).t1Outside(limits));
}

// Gives the tests a QCoreApplication, whose event loop qWait uses, without needing a display.
QTEST_GUILESS_MAIN(TestIncubatorSim)
#include "tst_incubatorsim.moc"
