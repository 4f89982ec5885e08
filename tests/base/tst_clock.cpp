/*
 * Checks a hand-driven clock and the system clock through their now(). The first three tests move
 * TestClock with setNow() and advance() and compare exact times. The last one runs SystemClock
 * under several values of TZ; since that variable belongs to the whole process, it is put back
 * when the test leaves.
 */
#include "base/SystemClock.h"
#include "tests/support/TestClock.h"

#include <QScopeGuard>
#include <QTest>

#include <ctime>

class TestClocks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void testClockStandsStill()
    {
        const TestClock clock;
        const QDateTime first = clock.now();
        QVERIFY(first.isValid());
        QCOMPARE(clock.now(), first);
    }

    void testClockSet()
    {
        TestClock clock;
        const QDateTime time(QDate(2025, 3, 1), QTime(23, 59, 30));
        clock.setNow(time);
        QCOMPARE(clock.now(), time);
    }

    void testClockAdvance_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QDateTime>("expected");
        // The start is 2024-12-31 23:58:59, so 60 seconds give 23:59:59 and 61 cross into 2025.
        QTest::newRow("forward") << qint64(60) << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
        QTest::newRow("over midnight and the year")
            << qint64(61) << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0));
        QTest::newRow("backward") << qint64(-3600)
                                  << QDateTime(QDate(2024, 12, 31), QTime(22, 58, 59));
        QTest::newRow("zero") << qint64(0) << QDateTime(QDate(2024, 12, 31), QTime(23, 58, 59));
    }

    void testClockAdvance()
    {
        QFETCH(qint64, seconds);
        QFETCH(QDateTime, expected);
        TestClock clock(QDateTime(QDate(2024, 12, 31), QTime(23, 58, 59)));
        clock.advance(seconds);
        QCOMPARE(clock.now(), expected);
    }

    void systemClockIsNow_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC0");
        // POSIX zone strings count westward, so MSK-3 is three hours ahead of UTC and EST5EDT is
        // five behind in winter.
        QTest::newRow("east, whole hours") << QByteArray("MSK-3");
        QTest::newRow("west, with summer time") << QByteArray("EST5EDT,M3.2.0,M11.1.0");
        QTest::newRow("southern summer") << QByteArray("AEST-10AEDT,M10.1.0,M4.1.0/3");
        QTest::newRow("quarter hour") << QByteArray("NPT-5:45");
    }

    void systemClockIsNow()
    {
        QFETCH(QByteArray, zone);
        const QByteArray zoneBefore = qgetenv("TZ");
        // qgetenv() gives an empty array for an unset and for an empty variable alike, so the
        // difference is noted here.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        // A failed QVERIFY or QCOMPARE returns at once; the guard still restores the zone.
        auto restore = qScopeGuard([&] {
            if (hadZone)
                qputenv("TZ", zoneBefore);
            else
                qunsetenv("TZ");
            tzset();
        });
        qputenv("TZ", zone);
        // The C library keeps the zone it has parsed, so a changed TZ is taken over here.
        tzset();
        const SystemClock clock;
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = clock.now();
        const QDateTime after = QDateTime::currentDateTime();
        // QDateTime compares moments whatever their zone, so a result in UTC would pass here; the
        // comparisons below look at the zone.
        QVERIFY(before <= now);
        QVERIFY(now <= after);
        // The same moment in Qt's local time shows the same date, time and offset.
        const QDateTime local = now.toLocalTime();
        QCOMPARE(now.date(), local.date());
        QCOMPARE(now.time(), local.time());
        QCOMPARE(now.offsetFromUtc(), local.offsetFromUtc());
    }
};

QTEST_GUILESS_MAIN(TestClocks)
#include "tst_clock.moc"
