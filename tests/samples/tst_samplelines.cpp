/*
 * Checks the compact store for log lines by comparing it with a plain list of strings that goes
 * through the same steps. Lines in the program's own format are kept as records and others as
 * text, and verifyReadBack requires every way of reading to give what the original text gives. The
 * tests fill a store line by line, from Windows-1251 bytes, through a feed that receives pieces of
 * arbitrary size, and by moving lines over from another store. Fixed edge cases come first, then
 * mixtures from seeded random generators, sized to cross chunk boundaries where that matters.
 */
#include "base/CodePage1251.h"
#include "intake/Outputs.h"
#include "intake/SampleText.h"
#include "samples/SampleLineReaders.h"
#include "samples/SampleLines.h"
#include "samples/SampleLog.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Temperatures are given in tenths, so 375 is written as "37,5". Using the program's own
// sampleLine keeps these lines in step with the format it writes.
QString programLine(int t1, int t2, int t3, int hm, const QString& outputs, QDate date, QTime time)
{
    return sampleLine(Readings{outputs, t1, t2, t3, hm}, QDateTime(date, time));
}

const QString kSample =
    programLine(375, 368, 296, 54, QStringLiteral("_2__5___"), QDate(2024, 12, 21), QTime(9, 5, 7));

/// Lines the program writes, at the edges of what a record holds.
QStringList programLines()
{
    // The values include the 16-bit limits 32767 and -32768, a humidity of -1 and of 999, all
    // outputs on and all off, a leap day, and the first and last day that a two-digit year from
    // 2000 can express.
    const QDate day(2024, 12, 21);
    const QTime noon(12, 0, 0);
    const QString outputs = QStringLiteral("_2__5___");
    return {
        kSample,
        programLine(0, 5, 99, 0, outputs, day, noon),
        programLine(-5, -1000, 999, -1, outputs, day, noon),
        programLine(1000, 32767, -32768, 100, outputs, day, noon),
        programLine(375, 368, 296, 999, QStringLiteral("12345678"), day, noon),
        programLine(375, 368, 296, 54, QStringLiteral("________"), day, noon),
        programLine(375, 368, 296, 54, outputs, QDate(2000, 1, 1), QTime(0, 0, 0)),
        programLine(375, 368, 296, 54, outputs, QDate(2099, 12, 31), QTime(23, 59, 59)),
        programLine(375, 368, 296, 54, outputs, QDate(2024, 2, 29), QTime(10, 0, 0)),
    };
}

/// Lines that look like sample lines but are not the program's own: they stay text.
QStringList otherLines()
{
    // Most of these differ from a program line in one detail, such as a decimal point, a missing
    // blank, an extra zero, a date that does not exist or something after the time. Storing such a
    // line as a record would lose the difference when it is written out again. 4095,9 is 40959
    // tenths, more than 16 signed bits hold.
    return {
        QString(),
        QStringLiteral("T1=37.5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"),
        QStringLiteral("T1=37,5 T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"),
        QStringLiteral(" T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"),
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07 "),
        QStringLiteral("T1=037,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"),
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=054  OUT=_2__5___  21.12.24 9:05:07"),
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 09:05:07"),
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=-0  OUT=_2__5___  21.12.24 9:05:07"),
        QStringLiteral("T1=-00,0  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"),
        QStringLiteral("T1=4095,9  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"),
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  31.02.24 9:05:07"),
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07\t"),
        QStringLiteral("Закладка яиц: партия №7"),
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07 ✓"),
        // Leading zeros the program never writes.
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=05  OUT=_2__5___  21.12.24 9:05:07"),
        QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 09:05:07"),
        QString(1000, u'x'),
        QString(u'\0') + kSample.mid(1),
    };
}

/// A program line with one character changed, inserted or removed at random.
QString mutated(QRandomGenerator& random, const QString& line)
{
    static const QString kAlphabet = QStringLiteral("0123456789,.=_ :-T12HMOUTЖ\t");
    QString text = line;
    // Needs a line that is not empty, which program lines are. An insertion goes before the
    // character at this position, so nothing is added after the last one.
    const qsizetype at = random.bounded(qsizetype(text.size()));
    const QChar c = kAlphabet[random.bounded(qsizetype(kAlphabet.size()))];
    // Replacing may pick the character already there, so the result can still be a program line.
    // The checks must therefore not assume that it is text.
    switch (random.bounded(3)) {
    case 0:
        text[at] = c;
        break;
    case 1:
        text.insert(at, c);
        break;
    default:
        text.remove(at, 1);
    }
    return text;
}

QString randomProgramLine(QRandomGenerator& random)
{
    QString outputs;
    // Each output shows its own digit when on and an underscore when off: for k = 4 that is '5' or
    // '_'.
    for (int k = 0; k < 8; ++k)
        outputs += random.bounded(2) ? QChar(u'1' + k) : QChar(u'_');
    // Half of them in the ranges of an incubator's own lines, the shape nearly every line has.
    if (random.bounded(2))
        return programLine(random.bounded(95, 1000), random.bounded(95, 1000),
                           random.bounded(95, 1000), random.bounded(5, 100), outputs,
                           QDate(2000, 1, 1).addDays(random.bounded(36500)),
                           QTime(0, 0).addSecs(random.bounded(86400)));
    // The wide ranges go past 16 bits for T2, so some of these lines cannot be records although
    // the program's format is used. 36500 days from 1 January 2000 end in December 2099, which
    // keeps the two-digit year unambiguous.
    return programLine(random.bounded(-1200, 1200), random.bounded(-40000, 41000),
                       random.bounded(0, 1000), random.bounded(-1, 101), outputs,
                       QDate(2000, 1, 1).addDays(random.bounded(36500)),
                       QTime(0, 0).addSecs(random.bounded(86400)));
}

/// A mix of program lines, near misses and other texts, with no line breaks in them.
QStringList randomLines(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    const QStringList others = otherLines();
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const QString line = randomProgramLine(random);
        // On average one line in four is a mutated one, one in four comes from the fixed list, and
        // half are left as the program writes them.
        switch (random.bounded(4)) {
        case 0:
            // The feed tests join these lines with line breaks, so a break inside one would split
            // it and shift all that follow.
            lines.append(mutated(random, line).remove(u'\r').remove(u'\n'));
            break;
        case 1:
            lines.append(others[random.bounded(qsizetype(others.size()))]);
            break;
        default:
            lines.append(line);
        }
    }
    return lines;
}

// The numbers have to be exactly equal, without a tolerance: reading from a record must not round
// differently from reading the text.
bool sameValues(const ChartValues& a, const ChartValues& b)
{
    return a.temperatures == b.temperatures && a.heating == b.heating;
}

/// longestLine over ranges within and across chunks, with and without a cap that cuts lines.
void verifyLongest(const SampleLines& store, const QStringList& expected)
{
    const qsizetype n = expected.size();
    const qsizetype chunk = SampleLines::kChunkLines;
    // In order: everything, all but the first and last line, two lines across the first chunk
    // boundary, a range that runs past the end, one that starts after the end, and an empty one.
    // In a short store the third also starts after the end.
    const QList<std::pair<qsizetype, qsizetype>> ranges = {{0, n},     {1, n - 2}, {chunk - 1, 2},
                                                           {n / 2, n}, {n, 1},     {0, 0}};
    for (const auto& [first, count] : ranges) {
        // The first cap is far above any line here and cuts nothing. 62 is just below the 64
        // characters of kSample, and 10 makes nearly all lines count as equally long.
        for (qsizetype cap : {qsizetype(1) << 40, qsizetype(62), qsizetype(10)}) {
            // -1 is the answer for a range without lines. Starting the size at -1 as well lets an
            // empty line be the longest when there is nothing longer.
            qsizetype longest = -1;
            qsizetype longestSize = -1;
            for (qsizetype i = std::max<qsizetype>(first, 0); i < std::min(first + count, n); ++i) {
                // A strict comparison keeps the first of equally long lines. With a cap of 10,
                // sizes 4, 64 and 65 count as 4, 10 and 10, so the second line wins and not the
                // third.
                if (std::min(expected[i].size(), cap) > longestSize) {
                    longest = i;
                    longestSize = std::min(expected[i].size(), cap);
                }
            }
            QCOMPARE(store.longestLine(first, count, cap), longest);
        }
    }
}

/// Every reader of lines gives for each line what it gives for the line's own text.
void verifyReadBack(const SampleLines& store, const QStringList& expected)
{
    QCOMPARE(store.size(), expected.size());
    // One buffer serves all lines, so a view into it is good until the next call that uses it.
    // Each result is compared before that.
    QString buffer;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString& text = expected[i];
        QCOMPARE(store.line(i), text);
        QCOMPARE(store.lineSize(i), text.size());
        QCOMPARE(store.lineView(i, buffer), QStringView(text));
        QCOMPARE(store.lineStart(i, 10), text.left(10));
        const std::optional<ChartValues> values = store.chartValues(i);
        // Only an empty line has no chart values; a text without numbers still gives a result, the
        // same one as the text reader.
        QCOMPARE(values.has_value(), !text.isEmpty());
        QVERIFY2(!values || sameValues(*values, chartValues(text)), qPrintable(text));
        if (const std::optional<quint8> outputs = store.recordOutputs(i))
            QCOMPARE(*outputs, Outputs::bits(get_outs(text)));
        // recordFields and recordOutputs must agree on which lines are records: both answer or
        // both give nothing. Whether a given line ought to be a record is not decided here.
        if (const std::optional<SampleFieldTexts> fields = store.recordFields(i, buffer)) {
            QVERIFY(store.recordOutputs(i));
            QCOMPARE(fields->temperatures[0], get_T1(text));
            QCOMPARE(fields->temperatures[1], get_T2(text));
            QCOMPARE(fields->temperatures[2], get_T3(text));
            QCOMPARE(fields->hm, get_HM(text));
            QCOMPARE(fields->date, get_date(text));
            QCOMPARE(fields->time, get_time(text));
        } else {
            QVERIFY(!store.recordOutputs(i));
        }
    }
    // Positions outside the store are allowed and give an empty line or size 0.
    QCOMPARE(store.line(expected.size()), QString());
    QCOMPARE(store.lineSize(-1), 0);
    verifyLongest(store, expected);
}

QByteArray cp1251Text(const QStringList& lines, QByteArrayView lineBreak)
{
    QByteArray bytes;
    // The break follows every line, the last one included, so a feed must not report one more,
    // empty line at the end.
    for (const QString& line : lines) {
        bytes += CodePage1251::encode(line);
        bytes += lineBreak;
    }
    return bytes;
}

} // namespace

class TestSampleLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void programLinesAreRecordsAndOthersText()
    {
        SampleLines store;
        const QStringList own = programLines();
        const QStringList others = otherLines();
        for (const QString& line : own + others)
            store.append(line);
        verifyReadBack(store, own + others);
        // The read-back would also pass if a program line were kept as text, so the record count
        // is what shows that exactly the program's own lines became records.
        QCOMPARE(store.recordCount(), own.size());
    }

    void randomLinesReadBackThroughEveryReader_data()
    {
        QTest::addColumn<quint32>("seed");
        // The seeds are fixed and name their rows, so a failing mixture can be run again by
        // itself.
        for (quint32 seed : {1u, 2u, 3u, 4u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void randomLinesReadBackThroughEveryReader()
    {
        QFETCH(quint32, seed);
        // More than two chunks' worth, so lines are read across chunk boundaries.
        const QStringList lines = randomLines(seed, int(SampleLines::kChunkLines) * 2 + 100);

        SampleLines appended;
        for (const QString& line : lines)
            appended.append(line);
        verifyReadBack(appended, lines);

        SampleLines loaded;
        for (const QString& line : lines)
            loaded.appendCp1251(CodePage1251::encode(line));
        QStringList roundTrip;
        // Characters that Windows-1251 lacks, such as the check mark in otherLines, do not survive
        // encoding. The store is therefore compared with the encoded and decoded text, not with
        // the original.
        for (const QString& line : lines)
            roundTrip.append(CodePage1251::decode(CodePage1251::encode(line)));
        verifyReadBack(loaded, roundTrip);
    }

    void feedSplitsPiecesAnywhere_data()
    {
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::addRow("CR LF") << QByteArray("\r\n");
        QTest::addRow("LF") << QByteArray("\n");
        QTest::addRow("CR") << QByteArray("\r");
    }

    void feedSplitsPiecesAnywhere()
    {
        QFETCH(QByteArray, lineBreak);
        const QStringList lines = randomLines(7, 3000);
        const QByteArray bytes = cp1251Text(lines, lineBreak);
        QStringList expected;
        for (const QString& line : lines)
            expected.append(CodePage1251::decode(CodePage1251::encode(line)));

        QRandomGenerator random(11);
        // The generator carries on from round to round, so the same bytes are cut at different
        // places each time. Pieces are 1 to 199 bytes long, which can part a CR from its LF and
        // cut lines anywhere.
        for (int round = 0; round < 3; ++round) {
            SampleLines store;
            // The feed puts its lines into this store, so the store has to outlive it.
            ByteLineFeed feed = store.feed();
            qsizetype at = 0;
            while (at < bytes.size()) {
                const qsizetype size =
                    std::min<qsizetype>(random.bounded(1, 200), bytes.size() - at);
                feed.add(QByteArrayView(bytes).sliced(at, size));
                at += size;
            }
            // Tells the feed that no more bytes follow. The store is complete only after this
            // call, since a last line without a break could still be waiting.
            feed.finish();
            verifyReadBack(store, expected);
        }
    }

    void feedEdges_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("lines");
        const QByteArray sample = kSample.toLatin1();
        // The LF at the start of the second piece belongs to the CR before it. Treated as a break
        // of its own, it would add an empty line between the two.
        QTest::addRow("CR then LF in the next piece")
            << QList<QByteArray>{sample + "\r", "\n" + sample} << QStringList{kSample, kSample};
        // A CR ends the line even when nothing follows to show whether an LF was coming, and
        // finish must not add an empty line.
        QTest::addRow("CR at the end") << QList<QByteArray>{sample + "\r"} << QStringList{kSample};
        // Here the second piece starts with another CR, which is a break of its own, so an empty
        // line lies between "a" and "b".
        QTest::addRow("CR then CR")
            << QList<QByteArray>{"a\r", "\rb"} << QStringList{u"a"_s, QString(), u"b"_s};
        QTest::addRow("break first")
            << QList<QByteArray>{"\r\n", "a"} << QStringList{QString(), u"a"_s};
        // The line is put together from three pieces, and the letter outside ASCII comes only in
        // the last, after the earlier part has been taken in.
        QTest::addRow("line over pieces, Cyrillic in the last")
            << QList<QByteArray>{"T1=", "37,5", CodePage1251::encode(QStringLiteral(" ж\n"))}
            << QStringList{QStringLiteral("T1=37,5 ж")};
        // Empty pieces do not start a line: the result is no line at all, not one empty line.
        QTest::addRow("nothing") << QList<QByteArray>{"", ""} << QStringList{};
    }

    void feedEdges()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, lines);
        SampleLines store;
        ByteLineFeed feed = store.feed();
        for (const QByteArray& piece : pieces)
            feed.add(piece);
        feed.finish();
        verifyReadBack(store, lines);
    }

    void feedKeepsTheStartOfALongLineOnly()
    {
        QList<QByteArray> lines;
        // This feed passes lines to a function and keeps at most five bytes of each. The view does
        // not own its bytes, so the test copies them for the comparison after the feed has moved
        // on.
        ByteLineFeed feed([&lines](QByteArrayView line, bool) { lines.append(line.toByteArray()); },
                          5);
        feed.add("abcdefgh\nab");
        feed.add("cdefgh");
        feed.add("ij\r\nxy");
        feed.finish();
        // The first line is cut within one piece. The second, "ab" + "cdefgh" + "ij", is cut over
        // three, so the limit must count what earlier pieces brought. "xy" has no break and comes
        // out through finish.
        QCOMPARE(lines, (QList<QByteArray>{"abcde", "abcde", "xy"}));
    }

    void replaceKeepsEveryOtherLine_data()
    {
        QTest::addColumn<qsizetype>("first");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<int>("inserted");
        const qsizetype chunk = SampleLines::kChunkLines;
        // The rows refer to a store of 2 * chunk + 100 lines, two full chunks and a short one.
        QTest::addRow("one line in the middle") << chunk + 5 << qsizetype(1) << 1;
        QTest::addRow("across a chunk boundary") << chunk - 3 << qsizetype(10) << 2;
        QTest::addRow("a chunk's worth inserted") << qsizetype(7) << qsizetype(0) << int(chunk);
        // The position equals the number of lines and nothing is removed, so this replace amounts
        // to an append.
        QTest::addRow("at the end") << 2 * chunk + 100 << qsizetype(0) << 3;
        QTest::addRow("all removed") << qsizetype(0) << 2 * chunk + 100 << 0;
        QTest::addRow("first line") << qsizetype(0) << qsizetype(1) << 1;
    }

    void replaceKeepsEveryOtherLine()
    {
        QFETCH(qsizetype, first);
        QFETCH(qsizetype, count);
        QFETCH(int, inserted);
        QStringList lines = randomLines(5, int(SampleLines::kChunkLines) * 2 + 100);
        SampleLines store;
        for (const QString& line : lines)
            store.append(line);
        const QStringList added = randomLines(9, inserted);
        store.replace(first, count, added);
        // The plain list goes through the same change: remove first, then insert each line one
        // place further on, which keeps the new lines in their order.
        lines.remove(first, count);
        for (qsizetype i = 0; i < added.size(); ++i)
            lines.insert(first + i, added[i]);
        verifyReadBack(store, lines);
        // The store must still accept lines after its chunks have been rearranged, even after all
        // of them were removed.
        store.append(kSample);
        QCOMPARE(store.line(store.size() - 1), kSample);
    }

    void linesMovedAfterOthersReadBackAndTakeChanges()
    {
        // Parts as a file read in parts gives them: a part's last chunk is seldom full.
        const QStringList lines = randomLines(13, int(SampleLines::kChunkLines) * 3);
        // The parts hold 100, chunk - 93, chunk - 7 and chunk lines. Their joints fall inside what
        // would be full chunks, so a line can no longer be found by dividing its position by the
        // chunk size.
        const QList<qsizetype> ends = {0, 100, SampleLines::kChunkLines + 7,
                                       2 * SampleLines::kChunkLines, lines.size()};
        SampleLines store;
        for (qsizetype p = 0; p + 1 < ends.size(); ++p) {
            SampleLines part;
            for (qsizetype i = ends[p]; i < ends[p + 1]; ++i)
                part.append(lines[i]);
            store.appendLines(std::move(part));
            // Moving the lines has to leave the part empty; appendLines promises this beyond what
            // a move guarantees in general.
            QCOMPARE(part.size(), 0);
        }
        verifyReadBack(store, lines);

        QStringList changed = lines;
        // Removes two lines on each side of the joint between the second and third part and puts
        // one in their place, so the change touches chunks that came from different parts.
        store.replace(ends[2] - 2, 4, {kSample});
        changed.remove(ends[2] - 2, 4);
        changed.insert(ends[2] - 2, kSample);
        store.append(u"last"_s);
        changed.append(u"last"_s);
        verifyReadBack(store, changed);
    }

    void longestLineSurvivesTheRebuildOfItsChunk()
    {
        // Records only, one longer than the others, in a chunk that a replace rebuilds.
        QStringList lines(SampleLines::kChunkLines * 2, kSample);
        const qsizetype longer = SampleLines::kChunkLines + 10;
        // Four minus signs and a two-digit hour make this line five characters longer than
        // kSample.
        lines[longer] = programLine(-375, -368, -296, -54, QStringLiteral("_2__5___"),
                                    QDate(2024, 12, 21), QTime(19, 5, 7));
        SampleLines store;
        for (const QString& line : lines)
            store.append(line);
        // Replaces the line right after the longer one, in the same chunk. One line goes and one
        // comes, so the longer line keeps its position, and a longest length remembered for the
        // chunk must be right after the change.
        store.replace(longer + 1, 1, {QStringLiteral("note")});
        lines[longer + 1] = QStringLiteral("note");
        verifyReadBack(store, lines);
        QCOMPARE(store.longestLine(0, store.size(), qsizetype(1) << 40), longer);
    }

    void longTextLinesFillChunksByBytes()
    {
        // Text lines large enough that chunks close on their bytes, a line of megabytes among them.
        QStringList lines;
        // The lengths run from 30000 to 30039, all different, so two lines swapped or cut at a
        // chunk's edge would be noticed.
        for (int i = 0; i < 40; ++i)
            lines.append(QString(30'000 + i, QChar(u'a' + i % 26)));
        // Three million letters outside ASCII, placed in the middle so that ordinary lines have to
        // be read correctly on both sides of it.
        lines.insert(20, QString(3'000'000, u'ж'));
        SampleLines store;
        for (const QString& line : lines)
            store.append(line);
        verifyReadBack(store, lines);
    }

    void fieldReadsOfAHugeLineLookAtItsStartOnly()
    {
        // A file without breaks comes in as one line; the chart reads it as its start.
        const QString start = kSample.left(30);
        SampleLines store;
        store.append(start + QString(5'000'000, u'9'));
        // The values must equal those from the first kFieldPrefix characters, so a reader that
        // went through all five million would gain nothing. The line is not empty, so chartValues
        // has a result to dereference.
        QVERIFY(sameValues(*store.chartValues(0),
                           chartValues(store.lineStart(0, SampleLines::kFieldPrefix))));
    }

    void logReplacedByMovedLines()
    {
        SampleLog log;
        log.appendLine(QStringLiteral("old"));
        SampleLines lines;
        lines.append(kSample);
        // Adopting replaces what the log held: "old" is gone and the count is 1, not 2. The source
        // is left empty, and the log takes further lines after the adopted ones.
        log.adoptLines(std::move(lines));
        QCOMPARE(log.lineCount(), 1);
        QCOMPARE(log.line(0), kSample);
        QCOMPARE(lines.size(), 0);
        log.appendLine(QStringLiteral("next"));
        QCOMPARE(log.line(1), QStringLiteral("next"));
    }
};

// No application object is created, as nothing here uses an event loop.
QTEST_APPLESS_MAIN(TestSampleLines)
#include "tst_samplelines.moc"
