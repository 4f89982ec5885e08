/*
 * Checks that parseSampleRecord turns one line of readings into numbers and refuses lines of
 * another shape. A fixed line is read as text and as bytes, then lines written by sampleLine are
 * read back, so writer and reader are held to one format. The last tests mark the edges: which
 * loose spacing and decimal signs pass, and which small departures make the result empty.
 */
#include "intake/SampleText.h"
#include "samples/SampleRecord.h"

#include <QTest>

namespace {

const QString kLine =
    QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");

} // namespace

class TestSampleRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryField()
    {
        const auto record = parseSampleRecord(QStringView(kLine));
        QVERIFY(record);
        QCOMPARE(record->t1, 375);
        QCOMPARE(record->t2, 368);
        QCOMPARE(record->t3, 296);
        QCOMPARE(record->hm, 54);
        // A digit at its own place sets the bit one below it: 2 sets bit 1 (0x02) and 5 sets bit 4
        // (0x10), together 0x12.
        QCOMPARE(record->outputs, quint8(0x12));
        QCOMPARE(record->date, QDate(2024, 12, 21));
        QCOMPARE(record->secondOfDay, 9 * 3600 + 5 * 60 + 7);
    }

    void bytesAndTextReadAlike()
    {
        // The line is plain ASCII, so Latin-1 loses nothing and both overloads see the same
        // characters.
        const QByteArray bytes = kLine.toLatin1();
        const auto fromBytes = parseSampleRecord(QByteArrayView(bytes));
        const auto fromText = parseSampleRecord(QStringView(kLine));
        QVERIFY(fromBytes && fromText);
        QCOMPARE(fromBytes->t1, fromText->t1);
        QCOMPARE(fromBytes->date, fromText->date);
        QCOMPARE(fromBytes->secondOfDay, fromText->secondOfDay);
    }

    void readsWhatTheDecoderWrites_data()
    {
        QTest::addColumn<int>("t1");
        QTest::addColumn<int>("hm");
        QTest::addColumn<QString>("outputs");
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("ordinary") << 375 << 54 << "_2__5___"
                                  << QDateTime({2024, 12, 21}, {9, 5, 7});
        // Temperatures are in tenths, so 50 is 5.0 degrees; humidity may be negative.
        QTest::newRow("cold, dry, all on")
            << 50 << -1 << "12345678" << QDateTime({2025, 1, 1}, {0, 0, 0});
        QTest::newRow("hot, late, all off")
            << 40959 << 100 << "________" << QDateTime({2099, 12, 31}, {23, 59, 59});
    }
    void readsWhatTheDecoderWrites()
    {
        QFETCH(int, t1);
        QFETCH(int, hm);
        QFETCH(QString, outputs);
        QFETCH(QDateTime, time);
        // T2 and T3 get different values below one degree, so a swapped field or a lost leading
        // zero would show.
        Readings readings{outputs, t1, 1, 2, hm};
        // The view is used only within this expression, while the line it looks at still exists.
        const auto record = parseSampleRecord(QStringView(sampleLine(readings, time)));
        QVERIFY(record);
        QCOMPARE(record->t1, t1);
        QCOMPARE(record->t2, 1);
        QCOMPARE(record->t3, 2);
        QCOMPARE(record->hm, hm);
        QCOMPARE(record->date, time.date());
        QCOMPARE(record->secondOfDay, time.time().msecsSinceStartOfDay() / 1000);
        // Character k answers for bit k; anything but an underscore counts as on.
        for (int k = 0; k < 8; ++k)
            QCOMPARE(bool(record->outputs & (1u << k)), outputs[k] != u'_');
    }

    void takesAPointAndLooseBlanks()
    {
        const auto record = parseSampleRecord(
            u"  T1=37.5 T2=-00,5\tT3=29,6  HM=-1 OUT=________   21.12.24   19:05:07  ");
        QVERIFY(record);
        QCOMPARE(record->t1, 375);
        // The whole part is zero and cannot carry the sign, so the minus must reach the tenths:
        // -00,5 is -5, not 5.
        QCOMPARE(record->t2, -5);
        QCOMPARE(record->hm, -1);
        QCOMPARE(record->secondOfDay, 19 * 3600 + 5 * 60 + 7);
    }

    void otherTextIsNoSampleLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << "";
        QTest::newRow("typed note") << "вскрыл инкубатор, 10:15";
        QTest::newRow("cut short") << "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24";
        QTest::newRow("fields swapped")
            << "T2=37,5  T1=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07";
        QTest::newRow("no blank between fields")
            << "T1=37,5T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07";
        QTest::newRow("two decimals")
            << "T1=37,55  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07";
        QTest::newRow("no decimal")
            << "T1=37  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07";
        // Three digits pass, as the row with 100 above shows.
        QTest::newRow("humidity of four digits")
            << "T1=37,5  T2=36,8  T3=29,6  HM=1000  OUT=_2__5___  21.12.24 9:05:07";
        // The 2 stands in the first place, where only a 1 or an underscore fits.
        QTest::newRow("output in the wrong place")
            << "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=2___5___  21.12.24 9:05:07";
        QTest::newRow("outputs field short")
            << "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5__  21.12.24 9:05:07";
        // 2024 is a leap year, but its February still ends on the 29th.
        QTest::newRow("no such day")
            << "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  30.02.24 9:05:07";
        QTest::newRow("hour 24")
            << "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 24:05:07";
        QTest::newRow("minute of one digit")
            << "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:5:07";
        QTest::newRow("text after the time")
            << "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07 x";
        // This letter looks like the Latin T but is another character, two bytes in UTF-8.
        QTest::newRow("Cyrillic Т in the name")
            << u"Т1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"_qs;
    }
    void otherTextIsNoSampleLine()
    {
        QFETCH(QString, line);
        QVERIFY(!parseSampleRecord(QStringView(line)));
        // UTF-8 keeps the Cyrillic rows intact; Latin-1 has no such letters and would replace
        // them.
        const QByteArray bytes = line.toUtf8();
        QVERIFY(!parseSampleRecord(QByteArrayView(bytes)));
    }
};

// Parsing needs no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestSampleRecord)
#include "tst_samplerecord.moc"
