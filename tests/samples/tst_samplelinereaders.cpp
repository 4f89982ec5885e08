/*
 * Checks the functions that pick single fields out of a log line, both on well-formed lines and on
 * damaged ones. Each data row holds a line and the exact text expected from every reader; the one
 * test function runs them all on it. It then reads the same line through the combined
 * SampleFields::texts and through chartValues and requires the same results, so the three ways of
 * reading cannot drift apart.
 */
#include "samples/SampleLineReaders.h"

#include "base/DecimalNumber.h"

#include <QTest>

class TestSampleLineReaders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readers_data();
    void readers();
};

// The odd results for damaged lines are part of what is pinned down here. A temperature is the
// four characters after its equals sign, and a field whose sign is missing is read after the last
// one there is, or from the start of the text if there is none.
void TestSampleLineReaders::readers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("t1");
    QTest::addColumn<QString>("t2");
    QTest::addColumn<QString>("t3");
    QTest::addColumn<QString>("hm");
    QTest::addColumn<QString>("outs");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("n");

    // Output 2 is on here, which is what makes the expected n "0,5"; rows without a 2 among the
    // outputs expect "0".
    const QString sample =
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");
    QTest::newRow("sample line") << sample << "37,5"
                                 << "36,8"
                                 << "29,6"
                                 << "54"
                                 << "_2__5___"
                                 << "21.12.24"
                                 << "9:05:07"
                                 << "0,5";
    // Blanks, tabs and line ends around the line must not shift any field, so the results equal
    // those of the bare line.
    QTest::newRow("surrounded by blanks, tabs and line ends")
        << QStringLiteral(" \t ") + sample + QStringLiteral("\r\n") << "37,5"
        << "36,8"
        << "29,6"
        << "54"
        << "_2__5___"
        << "21.12.24"
        << "9:05:07"
        << "0,5";
    QTest::newRow("two-digit hour")
        << QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 19:05:07")
        << "37,5"
        << "36,8"
        << "29,6"
        << "54"
        << "_2__5___"
        << "21.12.24"
        << "19:05:07"
        << "0,5";
    // Four characters of "100,0" are "100,", so the last digit is cut off. Humidity is not limited
    // in this way and keeps its three digits.
    QTest::newRow("100 degrees, humidity 100, output 2 off")
        << QStringLiteral("T1=100,0  T2=36,8  T3=29,6  HM=100  OUT=1_3_____  01.01.00 0:00:00")
        << "100,"
        << "36,8"
        << "29,6"
        << "100"
        << "1_3_____"
        << "01.01.00"
        << "0:00:00"
        << "0";
    // One digit of humidity shortens the line, so the fields after it cannot be found at fixed
    // positions.
    QTest::newRow("single-digit humidity")
        << QStringLiteral("T1=05,0  T2=36,8  T3=29,6  HM=5  OUT=12345678  21.12.24 9:05:07")
        << "05,0"
        << "36,8"
        << "29,6"
        << "5"
        << "12345678"
        << "21.12.24"
        << "9:05:07"
        << "0,5";
    QTest::newRow("humidity outside the table")
        << QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=-1  OUT=________  21.12.24 9:05:07")
        << "37,5"
        << "36,8"
        << "29,6"
        << "-1"
        << "________"
        << "21.12.24"
        << "9:05:07"
        << "0";
    // The first point of a temperature becomes a comma and a second one stays: "3.6.8" is cut to
    // "3.6." and gives "3,6.". Humidity and outputs fall back to the text after the third sign and
    // keep its point.
    QTest::newRow("decimal points become commas")
        << QStringLiteral("T1=37.5  T2=3.6.8  T3=29.6") << "37,5"
        << "3,6."
        << "29,6"
        << "29.6"
        << "29.6"
        << "T3=29.6"
        << "T3=29.6"
        << "0";
    // An empty line gives empty texts, yet n is still "0" because output 2 is not on.
    QTest::newRow("empty line") << QString() << ""
                                << ""
                                << ""
                                << ""
                                << ""
                                << ""
                                << ""
                                << "0";
    // Without an equals sign the readers start at the first word, after the leading blanks: four
    // characters for a temperature, the whole word for humidity and eight characters for the
    // outputs.
    QTest::newRow("no marker at all")
        << QStringLiteral("  hello world foo bar baz qux quux") << "hell"
        << "hell"
        << "hell"
        << "hello"
        << "hello wo"
        << "qux quux"
        << "quux"
        << "0";
    // Two signs serve five fields: T3, humidity and outputs all repeat the text after the second
    // sign.
    QTest::newRow("fewer than five markers") << QStringLiteral("T1=37,5  T2=36,8") << "37,5"
                                             << "36,8"
                                             << "36,8"
                                             << "36,8"
                                             << "36,8"
                                             << "T2=36,8"
                                             << "T2=36,8"
                                             << "0";
    // Shows both cuts on the same text: the temperatures give "100,", while humidity and outputs
    // give the full "100,0".
    QTest::newRow("first temperature only") << QStringLiteral("T1=100,0") << "100,"
                                            << "100,"
                                            << "100,"
                                            << "100,0"
                                            << "100,0"
                                            << "T1=100,0"
                                            << "T1=100,0"
                                            << "0";
    // With short values the four characters run on into the next field, so "1 T2" is expected for
    // T1. The outputs have no sign of their own and repeat the humidity.
    QTest::newRow("humidity field at the end") << QStringLiteral("T1=1 T2=2 T3=3 HM=54") << "1 T2"
                                               << "2 T3"
                                               << "3 HM"
                                               << "54"
                                               << "54"
                                               << "HM=54"
                                               << "HM=54"
                                               << "0";
}

void TestSampleLineReaders::readers()
{
    QFETCH(QString, line);
    QFETCH(QString, t1);
    QFETCH(QString, t2);
    QFETCH(QString, t3);
    QFETCH(QString, hm);
    QFETCH(QString, outs);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, n);
    QCOMPARE(get_T1(line), t1);
    QCOMPARE(get_T2(line), t2);
    QCOMPARE(get_T3(line), t3);
    QCOMPARE(get_HM(line), hm);
    QCOMPARE(get_outs(line), outs);
    QCOMPARE(get_date(line), date);
    QCOMPARE(get_time(line), time);
    QCOMPARE(get_N(line), n);

    // Every field read in one go gives what each reader gives alone.
    std::array<SampleFields::Temperature, 3> temperatures;
    // The combined reader works with an array that the caller supplies, and returns neither the
    // outputs nor n, so those two have no counterpart here.
    const SampleFieldTexts texts = SampleFields::texts(line, temperatures);
    QCOMPARE(texts.temperatures[0], t1);
    QCOMPARE(texts.temperatures[1], t2);
    QCOMPARE(texts.temperatures[2], t3);
    QCOMPARE(texts.hm, hm);
    QCOMPARE(texts.date, date);
    QCOMPARE(texts.time, time);

    // The chart's allocation-free numbers must read exactly what the text readers give.
    const ChartValues values = chartValues(line);
    // Optionals are compared, so a text that is no number, such as "hell", must give no value on
    // either side, and "100," must give the same number on both.
    QCOMPARE(values.temperatures[0], DecimalNumber::parseDecimal(t1));
    QCOMPARE(values.temperatures[1], DecimalNumber::parseDecimal(t2));
    QCOMPARE(values.temperatures[2], DecimalNumber::parseDecimal(t3));
    // The heating is a plain number without an empty state. The expected n is "0,5" or "0" in the
    // rows above, so value() has something to return.
    QCOMPARE(values.heating, DecimalNumber::parseDecimal(n).value());
}

QTEST_GUILESS_MAIN(TestSampleLineReaders)
#include "tst_samplelinereaders.moc"
