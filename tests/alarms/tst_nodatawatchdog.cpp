#include "alarms/AlarmState.h"
#include "alarms/NoDataWatchdog.h"
#include "base/IniFile.h"
#include "intake/ComPort.h"
#include "intake/PacketReceiver.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestClock.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outputs 2 and 5 on, T1 37,5, T2 36,8, T3 29,6.
const QByteArray kPacket("\x12\x58\x02\x4D\x02\xDA\x01\xDC", 8);
// Every event arrives at the same moment, so that no pause between them is the receiver's
// own reason to drop the bytes collected: only the watchdog is.
const PacketReceiver::Instant kArrival{};

} // namespace

class TestNoDataWatchdog : public QObject {
    Q_OBJECT

private:
    // The watchdog and what it works on, with the given settings lines in "ComPort1".
    struct Fixture {
        explicit Fixture(const QByteArray& settingsLines)
        {
            QFile file(dir.filePath(QStringLiteral("settings.ini")));
            if (file.open(QIODevice::WriteOnly))
                file.write("[ComPort1]\r\nPort=COM7\r\n" + settingsLines);
            file.close();
            const IniFile settings(file.fileName());
            port.loadSettings(settings);
            watchdog.loadSettings(settings);
        }

        QTemporaryDir dir;
        TestClock clock;
        PacketReceiver receiver{clock};
        ComPort port;
        AlarmState alarms;
        NoDataWatchdog watchdog{receiver, port, alarms};
        QSignalSpy warnings{&watchdog, &NoDataWatchdog::warned};
    };

private Q_SLOTS:
    void tickWithTheSettings_data();
    void tickWithTheSettings();
    void warningNamesTheClosedPort();
    void dataReceivedRestartsAndClearsTheSound();
    void pauseOnTheLineDropsHalfAPacket();
};

void TestNoDataWatchdog::tickWithTheSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<bool>("sounds");
    QTest::newRow("both off by default") << QByteArray() << false << false;
    QTest::newRow("warning only") << QByteArray("SignalOffData=1\r\n") << true << false;
    QTest::newRow("warning and sound")
        << QByteArray("SignalOffData=1\r\nSignalOffDataSound=1\r\n") << true << true;
    // The dialog never leaves it so, an edited file may: no warning, so no sound either.
    QTest::newRow("sound without warning")
        << QByteArray("SignalOffDataSound=1\r\n") << false << false;
}

void TestNoDataWatchdog::tickWithTheSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, warns);
    QFETCH(bool, sounds);
    Fixture f(settings);
    QVERIFY(f.watchdog.isRunning());
    QVERIFY(!f.receiver.receive(kPacket.left(5), kArrival));
    QCOMPARE(f.receiver.pendingByteCount(), 5);

    // Three ticks of a long pause: the partial packet is dropped whatever the settings, and
    // the warning, when on, comes every time.
    for (int tick = 1; tick <= 3; ++tick) {
        f.watchdog.tick();
        QCOMPARE(f.receiver.pendingByteCount(), 0);
        QCOMPARE(f.warnings.count(), warns ? tick : 0);
        QCOMPARE(f.alarms.noData(), sounds);
        QCOMPARE(f.alarms.soundDue(f.watchdog.sounds()), sounds);
    }
    if (warns) {
        QCOMPARE(f.warnings.at(0).at(0).toString(), QStringLiteral("Внимание!"));
        QCOMPARE(f.warnings.at(0).at(2).toInt(), 10);
    }
}

void TestNoDataWatchdog::warningNamesTheClosedPort()
{
    QCOMPARE(NoDataWatchdog::warningText(false, QStringLiteral("COM7")),
             QStringLiteral("Нет данных от инкубатора.\rНе открыт ком порт \"COM7\"."));
    QCOMPARE(NoDataWatchdog::warningText(true, QStringLiteral("COM7")),
             QStringLiteral("Нет данных от инкубатора."));

    Fixture f("SignalOffData=1\r\n");
    f.watchdog.tick();
    QCOMPARE(f.warnings.at(0).at(1).toString(),
             QStringLiteral("Нет данных от инкубатора.\rНе открыт ком порт \"COM7\"."));

    PseudoTerminal pty;
    ComPortSettings settings = f.port.settings();
    settings.port = pty.slavePath();
    QVERIFY(f.port.setSettings(settings));
    QVERIFY(f.port.open());
    f.watchdog.tick();
    QCOMPARE(f.warnings.at(1).at(1).toString(), QStringLiteral("Нет данных от инкубатора."));
}

void TestNoDataWatchdog::dataReceivedRestartsAndClearsTheSound()
{
    Fixture f("SignalOffData=1\r\nSignalOffDataSound=1\r\n");
    f.watchdog.tick();
    QVERIFY(f.alarms.noData());

    f.watchdog.stop();
    QVERIFY(!f.watchdog.isRunning());
    f.watchdog.dataReceived();
    QVERIFY(f.watchdog.isRunning());
    QVERIFY(!f.alarms.noData());
    QVERIFY(!f.alarms.soundDue(f.watchdog.sounds()));
}

void TestNoDataWatchdog::pauseOnTheLineDropsHalfAPacket()
{
    // The real timer: five bytes, then silence; after three seconds the next packet decodes.
    Fixture f({});
    QVERIFY(!f.receiver.receive(kPacket.left(5), kArrival));
    f.watchdog.dataReceived();
    QTest::qWait(NoDataWatchdog::kIntervalMs / 2);
    QCOMPARE(f.receiver.pendingByteCount(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(f.receiver.pendingByteCount(), 0, NoDataWatchdog::kIntervalMs);
    const std::optional<DecodeResult> decoded = f.receiver.receive(kPacket, kArrival);
    QVERIFY(decoded && decoded->checksumOk);
    QCOMPARE(decoded->readings.t1, 375);
    QVERIFY(f.warnings.isEmpty());
}

QTEST_GUILESS_MAIN(TestNoDataWatchdog)
#include "tst_nodatawatchdog.moc"
