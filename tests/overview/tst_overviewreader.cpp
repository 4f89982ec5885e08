/*
 * Checks how daily sample files on disk become an overview of minute summaries, gaps and counts. A
 * test builds lines with line() or everySecond(), stores them in a temporary folder with
 * writeDailyFile(), calls OverviewReader::read() with a first day, a last day and a moment of
 * reading, and compares the result. The tests share constants alone, so their order does not
 * matter. Temperatures are in tenths of a degree, and gaps are in seconds from midnight of the
 * first day read.
 */
#include "base/CodePage1251.h"
#include "intake/SampleText.h"
#include "overview/OverviewReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kDay1(2024, 12, 20);
const QDate kDay2(2024, 12, 21);
const QDate kDay3(2024, 12, 22);
// More than a month past the sample days, so that the period and not the moment of reading sets
// where the last gap ends.
const QDateTime kLater(QDate(2025, 1, 31), QTime(12, 0));

// The other two temperatures follow T1 at fixed distances: the default 377 gives 375 and 301.
QString line(const QDateTime& time, int t1 = 377, bool heating = false, int hm = 55)
{
    return sampleLine({heating ? u"_2______"_qs : u"________"_qs, t1, t1 - 2, t1 - 76, hm}, time);
}

/// Lines of one sample a second from `from` for `seconds`.
QStringList everySecond(const QDateTime& from, int seconds)
{
    QStringList lines;
    // The end is exclusive: 600 seconds from 00:00:00 end with the sample at 00:09:59.
    for (int i = 0; i < seconds; ++i)
        lines.append(line(from.addSecs(i)));
    return lines;
}

/// A daily file as the save step leaves it: every line after a CR LF.
void writeDailyFile(const QString& folder, QDate day, const QStringList& lines)
{
    QByteArray bytes;
    // As the break comes before the text, the file begins with an empty line and its last line has
    // no break after it.
    for (const QString& text : lines)
        bytes += "\r\n" + CodePage1251::encode(text);
    QFile file(QDir(folder).filePath(OverviewReader::fileName(day)));
    // QVERIFY returns from this helper alone: after a failed open the test is marked as failed,
    // but its body goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Seconds from midnight of kDay1, to compare with gap ends when the period starts on that day.
// 00:10 on kDay2 gives 86400 + 600 = 87000.
qint64 at(QDate day, QTime time)
{
    return kDay1.daysTo(day) * 86400 + time.msecsSinceStartOfDay() / 1000;
}

using Gap = IncubationOverview::Gap;

} // namespace

class TestOverviewReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void summarisesEachMinute()
    {
        QTemporaryDir dir;
        const QDateTime nine(kDay1, QTime(9, 0));
        // Three samples fall in minute 540. The fourth, at 09:01:00 sharp, already belongs to
        // minute 541.
        writeDailyFile(dir.path(), kDay1,
                       {line(nine, 370, true, 50), line(nine.addSecs(20), 380, false, -1),
                        line(nine.addSecs(59), 375, true, 60), line(nine.addSecs(60), 371)});

        const IncubationOverview overview = OverviewReader::read(dir.path(), kDay1, kDay1, kLater);
        QCOMPARE(overview.minuteCount(), 1440);
        const MinuteSummary& m = overview.minute(9 * 60);
        QCOMPARE(m.samples, 3);
        QCOMPARE(m.t1Min, 370);
        QCOMPARE(m.t1Max, 380);
        QCOMPARE(m.t1Mean(), 375.0);
        // T2 is 368, 378 and 373 in the three samples.
        QCOMPARE(m.t2Mean(), 373.0);
        QCOMPARE(m.hmSamples, 2); // -1 is no humidity
        QCOMPARE(m.hmMin, 50);
        QCOMPARE(m.hmMax, 60);
        QCOMPARE(m.hmMean(), 55.0);
        QCOMPARE(m.heatingSamples, 2);
        QCOMPARE(m.firstSecond, 0);
        QCOMPARE(m.lastSecond, 59);
        QCOMPARE(overview.minute(9 * 60 + 1).samples, 1);
        QVERIFY(overview.minute(8 * 60 + 59).isEmpty());

        // Two of the hour's four samples have heating on. An hour without samples gives no value
        // instead of 0, so a caller has to test the result before reading it.
        QCOMPARE(*overview.heatingShare(9), 0.5);
        QVERIFY(!overview.heatingShare(8));
        QCOMPARE(overview.counts().sampleLines, 4);
    }

    void gapsOfTwoMinutesOrMore_data()
    {
        QTest::addColumn<int>("pause");
        QTest::addColumn<bool>("gap");
        QTest::newRow("one minute") << 60 << false;
        QTest::newRow("just under two") << 119 << false;
        // The limit itself counts: 120 seconds are a gap, 119 are not.
        QTest::newRow("two minutes") << 120 << true;
        QTest::newRow("an hour") << 3600 << true;
    }
    void gapsOfTwoMinutesOrMore()
    {
        QFETCH(int, pause);
        QFETCH(bool, gap);
        QTemporaryDir dir;
        const QDateTime resumed(kDay1, QTime(10, 0, 30));
        // The first run has 601 samples, so its last falls at start + 600, exactly pause seconds
        // before resumed. A pause of 120 gives a run from 09:48:30 to 09:58:30.
        const QDateTime start = resumed.addSecs(-pause - 600);
        writeDailyFile(dir.path(), kDay1, everySecond(start, 601) + everySecond(resumed, 600));

        // The last sample is one second before the moment of reading, so no gap is added at the
        // end.
        const auto overview = OverviewReader::read(dir.path(), kDay1, kDay1, resumed.addSecs(600));
        QCOMPARE(overview.gaps().size(), size_t(gap ? 2 : 1)); // the night before comes first
        QCOMPARE(overview.gaps()[0].end, at(kDay1, start.time()));
        if (gap) {
            QCOMPARE(overview.gaps()[1].start, at(kDay1, resumed.time()) - pause);
            QCOMPARE(overview.gaps()[1].end, at(kDay1, resumed.time()));
        }
    }

    void gapAcrossMidnightSpansTheFiles()
    {
        QTemporaryDir dir;
        writeDailyFile(dir.path(), kDay1, {line({kDay1, QTime(23, 50)})});
        writeDailyFile(dir.path(), kDay2,
                       {line({kDay2, QTime(0, 10)}), line({kDay2, QTime(0, 11)})});

        const auto overview = OverviewReader::read(dir.path(), kDay1, kDay2, kLater);
        QCOMPARE(overview.minuteCount(), 2 * 1440);
        // Midnight to 23:50, 23:50 to 00:10 across both files, and 00:11 to the end of the period.
        // The 60 seconds from 00:10 to 00:11 are too short to count.
        QCOMPARE(overview.gaps().size(), size_t(3));
        QCOMPARE(overview.gaps()[0].start, 0);
        QCOMPARE(overview.gaps()[0].end, at(kDay1, QTime(23, 50)));
        QCOMPARE(overview.gaps()[1].start, at(kDay1, QTime(23, 50)));
        QCOMPARE(overview.gaps()[1].end, at(kDay2, QTime(0, 10)));
        QCOMPARE(overview.gaps()[2].start, at(kDay2, QTime(0, 11)));
        QCOMPARE(overview.gaps()[2].end, 2 * 86400);
        // The day after the period has no file either, and it must not be listed.
        QVERIFY(overview.counts().missingDays.isEmpty());
    }

    void missingDayIsListedAndIsAGap()
    {
        QTemporaryDir dir;
        writeDailyFile(dir.path(), kDay1, everySecond({kDay1, QTime(0, 0)}, 86400));
        writeDailyFile(dir.path(), kDay3, everySecond({kDay3, QTime(0, 0)}, 86400));

        const auto overview = OverviewReader::read(dir.path(), kDay1, kDay3, kLater);
        QCOMPARE(overview.counts().missingDays, QList<QDate>{kDay2});
        QCOMPARE(overview.gaps().size(), size_t(1));
        // The silence runs from the last sample before it to the first one after it, 86401
        // seconds, and stays one gap although it crosses two midnights.
        QCOMPARE(overview.gaps()[0].start, at(kDay1, QTime(23, 59, 59)));
        QCOMPARE(overview.gaps()[0].end, at(kDay3, QTime(0, 0)));
        QCOMPARE(overview.counts().sampleLines, 2 * 86400);
        for (qsizetype i = 1440; i < 2 * 1440; ++i)
            QVERIFY(overview.minute(i).isEmpty());
    }

    void textLinesAreCountedAndSkipped()
    {
        QTemporaryDir dir;
        const QDateTime noon(kDay1, QTime(12, 0));
        writeDailyFile(dir.path(), kDay1,
                       {line(noon), u"долил воду в поддон"_qs, u"   "_qs, line(noon.addSecs(1)),
                        u"T1=37,5  T2=обрыв"_qs});

        const auto overview = OverviewReader::read(dir.path(), kDay1, kDay1, kLater);
        QCOMPARE(overview.counts().sampleLines, 2);
        // The note and the line with T1= count as text. The line of blanks is in neither count.
        QCOMPARE(overview.counts().textLines, 2);
        QCOMPARE(overview.minute(12 * 60).samples, 2);
    }

    void linesSavedAfterMidnightCountForTheirOwnDay()
    {
        QTemporaryDir dir;
        // Kept at 23:59 of the first day, saved at 00:01: the second day's file starts with them.
        writeDailyFile(dir.path(), kDay1, everySecond({kDay1, QTime(23, 0)}, 3540));
        writeDailyFile(dir.path(), kDay2,
                       everySecond({kDay1, QTime(23, 59)}, 60) +
                           everySecond({kDay2, QTime(0, 0)}, 600));

        // Reading kDay1 alone must also take in the file of kDay2, or minute 1439 would be empty.
        // The 600 samples of kDay2 found there are then outside the period.
        const auto first = OverviewReader::read(dir.path(), kDay1, kDay1, kLater);
        QCOMPARE(first.minute(1439).samples, 60);
        QCOMPARE(first.counts().linesOutside, 600);
        QCOMPARE(first.gaps().size(), size_t(1)); // only before 23:00
        QCOMPARE(first.gaps()[0].end, at(kDay1, QTime(23, 0)));

        const auto second = OverviewReader::read(dir.path(), kDay2, kDay2, kLater);
        QCOMPARE(second.counts().linesOutside, 60);
        QCOMPARE(second.minute(0).samples, 60);
    }

    void gapsStopAtTheMomentOfReading()
    {
        QTemporaryDir dir;
        writeDailyFile(dir.path(), kDay1, everySecond({kDay1, QTime(0, 0)}, 3600));

        const auto overview =
            OverviewReader::read(dir.path(), kDay1, kDay1, QDateTime(kDay1, QTime(1, 1, 0)));
        // The last sample is at 00:59:59. At 01:01:00 the silence is 61 seconds, below the limit;
        // at 01:30:00 it is 1801, and the gap ends there and not at midnight.
        QVERIFY(overview.gaps().empty());
        const auto later =
            OverviewReader::read(dir.path(), kDay1, kDay1, QDateTime(kDay1, QTime(1, 30)));
        QCOMPARE(later.gaps().size(), size_t(1));
        QCOMPARE(later.gaps()[0].end, at(kDay1, QTime(1, 30)));
    }

    void unreadableFileIsReportedAndTheRestRead()
    {
        QTemporaryDir dir;
        writeDailyFile(dir.path(), kDay1, {line({kDay1, QTime(8, 0)})});
        // A folder where the day's file should be: it exists and cannot be read as a file.
        QVERIFY(QDir(dir.path()).mkdir(OverviewReader::fileName(kDay2)));

        const auto overview = OverviewReader::read(dir.path(), kDay1, kDay2, kLater);
        QCOMPARE(overview.counts().unreadableFiles.size(), 1);
        // The entry has to contain the file name but may hold more, such as a path.
        QVERIFY(overview.counts().unreadableFiles[0].contains(OverviewReader::fileName(kDay2)));
        QCOMPARE(overview.counts().sampleLines, 1);
    }

    void periodIsHeldToItsLongest()
    {
        QTemporaryDir dir;
        const auto overview =
            OverviewReader::read(dir.path(), kDay1, kDay1.addYears(5), kDay1.endOfDay());
        // First and last day both belong to the period, hence the - 1. A period that is too long
        // loses days at its end, not at its start.
        QCOMPARE(overview.lastDay(), kDay1.addDays(OverviewReader::kMaxDays - 1));
        QCOMPARE(overview.minuteCount(), OverviewReader::kMaxDays * 1440);
        // Days after the moment of reading are listed as missing too.
        QCOMPARE(overview.counts().missingDays.size(), OverviewReader::kMaxDays);
    }
};

QTEST_GUILESS_MAIN(TestOverviewReader)
#include "tst_overviewreader.moc"
