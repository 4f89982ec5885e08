#include "alarms/NoDataWatchdog.h"
#include "base/IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A tenth of the product's interval, so that the test does not wait seconds.
constexpr int kInterval = NoDataWatchdog::kIntervalMs / 10;

} // namespace

class TestNoDataWatchdog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settings_data();
    void settings();
    void warningNamesTheClosedPort();
    void silenceAfterTheIntervalAndAgain();
    void dataKeepsItQuiet();
};

void TestNoDataWatchdog::settings_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<bool>("sounds");
    QTest::newRow("both off by default") << QByteArray() << false << false;
    QTest::newRow("warning only") << QByteArray("SignalOffData=1\r\n") << true << false;
    QTest::newRow("warning and sound")
        << QByteArray("SignalOffData=1\r\nSignalOffDataSound=1\r\n") << true << true;
    // The dialog never leaves it so, an edited file may; the owner sounds only with a warning.
    QTest::newRow("sound without warning")
        << QByteArray("SignalOffDataSound=1\r\n") << false << true;
}

void TestNoDataWatchdog::settings()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, warns);
    QFETCH(bool, sounds);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("settings.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[ComPort1]\r\nPort=COM7\r\n" + lines);
    file.close();
    NoDataWatchdog watchdog;
    watchdog.loadSettings(IniFile(file.fileName()));
    QCOMPARE(watchdog.warns(), warns);
    QCOMPARE(watchdog.sounds(), sounds);
    QCOMPARE(watchdog.interval(), 3000);
}

void TestNoDataWatchdog::warningNamesTheClosedPort()
{
    QCOMPARE(NoDataWatchdog::warningText(false, QStringLiteral("COM7")),
             QStringLiteral("Нет данных от инкубатора.\rНе открыт ком порт \"COM7\"."));
    QCOMPARE(NoDataWatchdog::warningText(true, QStringLiteral("COM7")),
             QStringLiteral("Нет данных от инкубатора."));
}

void TestNoDataWatchdog::silenceAfterTheIntervalAndAgain()
{
    QElapsedTimer clock;
    clock.start();
    NoDataWatchdog watchdog(kInterval);
    QVERIFY(watchdog.isRunning());
    QSignalSpy silences(&watchdog, &NoDataWatchdog::silence);
    // A coarse timer may fire up to a twentieth early, and the clock counts whole milliseconds,
    // so a silence right at that bound reads short of it. What must not come is one at once.
    QVERIFY(silences.wait(10 * kInterval));
    QVERIFY2(clock.elapsed() >= kInterval * 9 / 10,
             qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    // And again, though a timer held up by a loaded machine may catch up at once.
    QVERIFY(silences.wait(10 * kInterval));
    QCOMPARE(silences.size(), 2);
}

void TestNoDataWatchdog::dataKeepsItQuiet()
{
    NoDataWatchdog watchdog(kInterval);
    QSignalSpy silences(&watchdog, &NoDataWatchdog::silence);
    // Data every half interval for three intervals: the interval always starts again.
    for (int i = 0; i < 6; ++i) {
        QTest::qWait(kInterval / 2);
        watchdog.dataReceived();
    }
    QCOMPARE(silences.count(), 0);
    QVERIFY(silences.wait(10 * kInterval));
}

QTEST_GUILESS_MAIN(TestNoDataWatchdog)
#include "tst_nodatawatchdog.moc"
