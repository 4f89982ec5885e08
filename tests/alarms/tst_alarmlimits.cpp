/*
 * Checks at which readings the alarm limits trip, and that limits survive a trip through the
 * settings file. The table-driven tests fill a Readings by hand, pass it with a set of limits to
 * checkLimits() and look at the flag of each channel, so that a channel tripping for another one's
 * value fails too. The last test works on a real INI file in a temporary folder and compares its
 * bytes.
 */
#include "intake/AlarmLimits.h"

#include "alarms/AlarmTrips.h"
#include "base/IniFile.h"
#include "intake/Readings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAlarmLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void temperatures_data();
    void temperatures();
    void humidity_data();
    void humidity();
    void crossedLimitsTripEveryReading_data();
    void crossedLimitsTripEveryReading();
    void storedAndReadBack();
};

void TestAlarmLimits::temperatures_data()
{
    QTest::addColumn<int>("tenths");
    QTest::addColumn<bool>("trips");
    // Default limits: 35.0 to 39.0 °C, both limits themselves alarming.
    QTest::newRow("at the high limit") << 390 << true;
    // With the low limit at 350 and the high one at 390, the quiet range is 351 to 389 tenths:
    // 38.9 °C is quiet, 39.0 °C trips.
    QTest::newRow("a tenth below the high limit") << 389 << false;
    QTest::newRow("above the high limit") << 500 << true;
    QTest::newRow("at the low limit") << 350 << true;
    QTest::newRow("a tenth above the low limit") << 351 << false;
    QTest::newRow("below the low limit") << 0 << true;
    QTest::newRow("in the middle") << 375 << false;
}

void TestAlarmLimits::temperatures()
{
    QFETCH(int, tenths);
    QFETCH(bool, trips);
    const AlarmLimits limits;

    // Each temperature on its own, the other one kept at a safe value, so that a mix-up
    // of the two shows.
    Readings onT1;
    onT1.t1 = tenths;
    onT1.t2 = 375;
    onT1.hm = 50;
    const AlarmTrips t1Trips = checkLimits(onT1, limits);
    QCOMPARE(t1Trips.t1, trips);
    QCOMPARE(t1Trips.t2, false);
    QCOMPARE(t1Trips.hm, false);

    Readings onT2;
    onT2.t1 = 375;
    onT2.t2 = tenths;
    onT2.hm = 50;
    const AlarmTrips t2Trips = checkLimits(onT2, limits);
    QCOMPARE(t2Trips.t1, false);
    QCOMPARE(t2Trips.t2, trips);
    QCOMPARE(t2Trips.hm, false);
}

void TestAlarmLimits::humidity_data()
{
    QTest::addColumn<int>("hm");
    QTest::addColumn<int>("hmLow");
    QTest::addColumn<bool>("trips");
    QTest::newRow("at the high limit") << 90 << 30 << true;
    QTest::newRow("one below the high limit") << 89 << 30 << false;
    QTest::newRow("at the low limit") << 30 << 30 << true;
    QTest::newRow("one above the low limit") << 31 << 30 << false;
    QTest::newRow("outside the table, usual low limit") << -1 << 30 << true;
    // The low limit trips on equality, so -1 against -1 still alarms.
    QTest::newRow("outside the table, low limit -1") << -1 << -1 << true;
    // No special case exists for -1: it is compared like any number, and as it lies above -2 and
    // below 90 neither limit trips.
    QTest::newRow("outside the table, low limit below -1") << -1 << -2 << false;
}

void TestAlarmLimits::humidity()
{
    QFETCH(int, hm);
    QFETCH(int, hmLow);
    QFETCH(bool, trips);
    AlarmLimits limits;
    limits.hmLow = hmLow;
    Readings readings;
    readings.t1 = 375;
    readings.t2 = 375;
    readings.hm = hm;
    const AlarmTrips result = checkLimits(readings, limits);
    QCOMPARE(result.hm, trips);
    QCOMPARE(result.t1, false);
    QCOMPARE(result.t2, false);
}

// Once low is not below high, no quiet range is left: a value is at or above high, at or below
// low, or both. With high 350 and low 390, 340 trips by the low limit, 400 by the high one and 375
// by both.
void TestAlarmLimits::crossedLimitsTripEveryReading_data()
{
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::newRow("low equal to high") << 375 << 375;
    QTest::newRow("low above high") << 350 << 390;
}

void TestAlarmLimits::crossedLimitsTripEveryReading()
{
    QFETCH(int, high);
    QFETCH(int, low);
    AlarmLimits limits;
    limits.t1High = high;
    limits.t1Low = low;
    for (int t1 : {-100, 0, 340, 350, 375, 390, 400, 40959}) {
        Readings readings;
        readings.t1 = t1;
        readings.t2 = 375;
        readings.hm = 50;
        QVERIFY2(checkLimits(readings, limits).t1, qPrintable(QString::number(t1)));
    }
}

void TestAlarmLimits::storedAndReadBack()
{
    QTemporaryDir dir;
    IniFile settings(dir.filePath(QStringLiteral("settings.ini")));
    // Nothing has been stored yet, so these values are the defaults a missing file gives.
    const AlarmLimits defaults = AlarmLimits::fromSettings(settings);
    QCOMPARE(defaults.t1High, 390);
    QCOMPARE(defaults.t1Low, 350);
    QCOMPARE(defaults.t2High, 390);
    QCOMPARE(defaults.t2Low, 350);
    QCOMPARE(defaults.hmHigh, 90);
    QCOMPARE(defaults.hmLow, 30);

    // Six different values, none of them a default, so that two swapped fields or a key left out
    // show in the file's bytes.
    const AlarmLimits stored{381, 352, 383, 344, 75, 45};
    QVERIFY(stored.storeSettings(settings));
    QFile file(settings.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Alarm]\r\nT1_HI=381\r\nT1_LOW=352\r\nT2_HI=383\r\n"
                                        "T2_LOW=344\r\nT3_HI=75\r\nT3_LOW=45\r\n"));
    const AlarmLimits back = AlarmLimits::fromSettings(settings);
    // The defaults here are 350 and 30, so a read that fell back to them would fail.
    QCOMPARE(back.t2Low, 344);
    QCOMPARE(back.hmLow, 45);
}

QTEST_GUILESS_MAIN(TestAlarmLimits)
#include "tst_alarmlimits.moc"
