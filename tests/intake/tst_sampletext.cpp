/*
 * Checks the texts made from readings: the log line, the panel texts and the tray hint, each
 * compared with the full expected string. Temperatures go in as tenths of a degree and come out
 * with a decimal comma. The log line pads and keeps every decimal, while the panels and the hint
 * drop a zero decimal and leading zeros.
 */
#include "intake/SampleText.h"

#include <QTest>

class TestSampleText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sampleLine_data();
    void sampleLine();
    void sampleLineIgnoresLocale();
    void temperaturePanelText_data();
    void temperaturePanelText();
    void wetBulbPanelText_data();
    void wetBulbPanelText();
    void trayHintRepeatsThePanels();
};

namespace {

// Sets the members by name, so the order of the arguments need not follow the order of the
// members.
Readings readings(int t1, int t2, int t3, int hm, const QString& outputs)
{
    Readings r;
    r.t1 = t1;
    r.t2 = t2;
    r.t3 = t3;
    r.hm = hm;
    r.outputs = outputs;
    return r;
}

// One-digit hour, minute and second in one value: the hour is written bare and the others are
// padded, as 9:05:07.
const QDateTime kMorning(QDate(2024, 12, 21), QTime(9, 5, 7));

} // namespace

void TestSampleText::sampleLine_data()
{
    QTest::addColumn<Readings>("readings");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("line");

    const QString outs = QStringLiteral("_2__5___");
    QTest::newRow("typical") << readings(375, 368, 296, 54, outs) << kMorning
                             << QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  "
                                               "21.12.24 9:05:07");
    QTest::newRow("whole degrees keep their decimal")
        << readings(370, 360, 290, 54, outs) << kMorning
        << QStringLiteral("T1=37,0  T2=36,0  T3=29,0  HM=54  OUT=_2__5___  21.12.24 9:05:07");
    // The whole part has at least two digits, so 50, 0 and 9 tenths become 05,0, 00,0 and 00,9.
    QTest::newRow("below ten degrees has a leading zero")
        << readings(50, 0, 9, 54, outs) << kMorning
        << QStringLiteral("T1=05,0  T2=00,0  T3=00,9  HM=54  OUT=_2__5___  21.12.24 9:05:07");
    // Two digits is a minimum and not a limit: 40959 tenths are written in full as 4095,9.
    QTest::newRow("100 degrees and over")
        << readings(1000, 4095, 40959, 54, outs) << kMorning
        << QStringLiteral("T1=100,0  T2=409,5  T3=4095,9  HM=54  OUT=_2__5___  21.12.24 9:05:07");
    // The -1 is written as it is, not left out or replaced.
    QTest::newRow("humidity outside the table")
        << readings(375, 368, 296, -1, outs) << kMorning
        << QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=-1  OUT=_2__5___  21.12.24 9:05:07");
    QTest::newRow("humidity 100 and 5")
        << readings(375, 368, 296, 100, QStringLiteral("12345678"))
        << QDateTime(QDate(2024, 12, 21), QTime(19, 5, 7))
        << QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=100  OUT=12345678  21.12.24 19:05:07");
    // Midnight is hour 0 and is written with one digit, while the year 2000 is written as 00.
    QTest::newRow("single-digit humidity, midnight")
        << readings(375, 368, 296, 5, QStringLiteral("________"))
        << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))
        << QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=5  OUT=________  01.01.00 0:00:00");
    QTest::newRow("last second of a day")
        << readings(375, 368, 296, 54, outs) << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))
        << QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  31.12.99 23:59:59");
    QTest::newRow("hour ten")
        << readings(375, 368, 296, 54, outs) << QDateTime(QDate(2025, 3, 9), QTime(10, 0, 30))
        << QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  09.03.25 10:00:30");
}

void TestSampleText::sampleLine()
{
    QFETCH(Readings, readings);
    QFETCH(QDateTime, time);
    QFETCH(QString, line);
    // The leading :: calls the free function. Inside this class the bare name means the test slot.
    QCOMPARE(::sampleLine(readings, time), line);
}

void TestSampleText::sampleLineIgnoresLocale()
{
    const QLocale saved;
    // A locale with its own digits, so that any number formatted through the default locale would
    // show up in the text.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString line = ::sampleLine(readings(375, 368, 296, 54, QStringLiteral("_2__5___")),
                                      QDateTime(QDate(2024, 12, 21), QTime(19, 5, 7)));
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the locale changed for the tests after it.
    QLocale::setDefault(saved);
    QCOMPARE(line,
             QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 19:05:07"));
}

void TestSampleText::temperaturePanelText_data()
{
    QTest::addColumn<int>("tenths");
    QTest::addColumn<QString>("text");
    QTest::newRow("tenths") << 375 << QStringLiteral("37,5\u00B0C");
    // Here 370 loses its decimal, where the log line has 37,0.
    QTest::newRow("whole degrees") << 370 << QStringLiteral("37\u00B0C");
    QTest::newRow("below ten") << 50 << QStringLiteral("5\u00B0C");
    QTest::newRow("100 and over") << 1005 << QStringLiteral("100,5\u00B0C");
}

void TestSampleText::temperaturePanelText()
{
    QFETCH(int, tenths);
    QFETCH(QString, text);
    QCOMPARE(::temperaturePanelText(tenths), text);
}

void TestSampleText::wetBulbPanelText_data()
{
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("hm");
    QTest::addColumn<QString>("text");
    QTest::newRow("typical") << 296 << 54 << QStringLiteral("29,6\u00B0C  54");
    QTest::newRow("whole degrees") << 290 << 100 << QStringLiteral("29\u00B0C  100");
    // Two spaces divide the temperature from the humidity, and -1 is shown as it is.
    QTest::newRow("outside the table") << 240 << -1 << QStringLiteral("24\u00B0C  -1");
}

void TestSampleText::wetBulbPanelText()
{
    QFETCH(int, tenths);
    QFETCH(int, hm);
    QFETCH(QString, text);
    QCOMPARE(::wetBulbPanelText(tenths, hm), text);
}

void TestSampleText::trayHintRepeatsThePanels()
{
    // Before the first packet the names stand alone, as over empty panels.
    QCOMPARE(::trayHint(std::nullopt), QStringLiteral("T1=\rT2=\rT3="));
    // The outputs stay unset, as the hint does not show them.
    Readings readings;
    readings.t1 = 375;
    readings.t2 = 370;
    readings.t3 = 296;
    readings.hm = -1;
    // Carriage returns stand between the three parts, with none at the end. T1 and T2 read as in
    // temperaturePanelText, while T3 carries the humidity too, as in wetBulbPanelText.
    QCOMPARE(::trayHint(readings),
             QStringLiteral("T1=37,5\u00B0C\rT2=37\u00B0C\rT3=29,6\u00B0C  -1"));
}

QTEST_GUILESS_MAIN(TestSampleText)
#include "tst_sampletext.moc"
