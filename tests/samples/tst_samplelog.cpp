/*
 * Checks that lines appended to, replaced in or decoded into a sample log read back unchanged, and
 * that the modified mark and the signals match what was done. A function ending in _data fills a
 * table, and the test of the same name runs once per row, fetching the columns by name. linesOf
 * and sizesOf turn a log into plain lists, so contents and lengths are read through separate calls
 * and compared separately. logOf prepares a filled log with its mark cleared, so that the tests
 * using it see only the effect of the operation under test.
 */
#include "base/CodePage1251.h"
#include "samples/SampleLog.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

using Operation = std::function<void(SampleLog&)>;
// QTest::addColumn accepts only declared metatypes, so without this line a std::function could not
// be a column of the table in changesSetTheModifiedMark_data.
Q_DECLARE_METATYPE(Operation)

namespace {

// Pure ASCII, unlike kCyrillic, so the two together test lines of different character ranges side
// by side.
const QString kSample =
    QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");
// Every character here exists in Windows-1251, № included. replaceLinesEdits and the splitting
// tests both use it, and the latter encode it to that code page and expect it back intact.
const QString kCyrillic = QStringLiteral("Закладка яиц: партия №7");
const QString kLong = QString(100'000, u'x');

/// Every line of the log, read back one by one.
QStringList linesOf(const SampleLog& log)
{
    QStringList lines;
    for (qsizetype i = 0; i < log.lineCount(); ++i)
        lines.append(log.line(i));
    return lines;
}

// Reads the lengths through lineSize() and not from the text that line() returns, so a log whose
// stored lengths disagree with its contents is caught.
QList<qsizetype> sizesOf(const SampleLog& log)
{
    QList<qsizetype> sizes;
    for (qsizetype i = 0; i < log.lineCount(); ++i)
        sizes.append(log.lineSize(i));
    return sizes;
}

QList<qsizetype> sizesOf(const QStringList& lines)
{
    QList<qsizetype> sizes;
    for (const QString& line : lines)
        sizes.append(line.size());
    return sizes;
}

// The parent owns the returned log. The tests pass the test object itself, so these logs live
// until that object is destroyed, not just until the end of a row.
SampleLog* logOf(const QStringList& lines, QObject* parent)
{
    auto* log = new SampleLog(parent);
    for (const QString& line : lines)
        log->appendLine(line);
    // Appending raises the mark. Were it left set, a later change would emit no modifiedChanged
    // and the tests that count that signal would fail.
    log->setModified(false);
    return log;
}

} // namespace

class TestSampleLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appendedLinesReadBack_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("sample lines") << QStringList{kSample, kSample + u'!'};
        // Empty lines at the start and two in a row at the end must count as lines: this log has
        // four, not one.
        QTest::newRow("empty lines kept") << QStringList{{}, kSample, {}, {}};
        QTest::newRow("Cyrillic between ASCII") << QStringList{kSample, kCyrillic, kSample};
        // ÿ is U+00FF, the last Latin-1 character; the next row starts from U+0100, the first one
        // past it. Together they test both sides of the limit of one byte per character.
        QTest::newRow("Latin-1 beyond ASCII") << QStringList{QStringLiteral("36,8 °C ±0,1 ÿ")};
        QTest::newRow("one character beyond Latin-1")
            << QStringList{QStringLiteral("ab\u0100"), QStringLiteral("€")};
        QTest::newRow("line of 100,000 characters") << QStringList{kSample, kLong, kSample};
    }
    void appendedLinesReadBack()
    {
        QFETCH(QStringList, lines);
        SampleLog log;
        for (const QString& line : lines)
            log.appendLine(line);
        QCOMPARE(linesOf(log), lines);
        QCOMPARE(sizesOf(log), sizesOf(lines));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A limit beyond the line's length must give the whole line with no padding: for "ab"
            // the second call asks for 3 characters and expects 2. An empty line gives an empty
            // start for both limits.
            QCOMPARE(log.lineStart(i, 2), lines[i].left(2));
            QCOMPARE(log.lineStart(i, lines[i].size() + 1), lines[i]);
        }
    }

    // An index outside the log is a valid question with an empty answer. With 3 lines the valid
    // indexes are 0 to 2, so 3 is the first one past the end, and in an empty log even 0 is
    // outside.
    void indexOutsideReadsEmpty_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<qsizetype>("index");
        QTest::newRow("empty log, 0") << 0 << qsizetype(0);
        QTest::newRow("negative") << 3 << qsizetype(-1);
        QTest::newRow("one past the end") << 3 << qsizetype(3);
        QTest::newRow("far past the end") << 3 << qsizetype(1'000'000'000);
    }
    void indexOutsideReadsEmpty()
    {
        QFETCH(int, lineCount);
        QFETCH(qsizetype, index);
        SampleLog log;
        for (int i = 0; i < lineCount; ++i)
            log.appendLine(kSample);
        QCOMPARE(log.line(index), QString());
        QCOMPARE(log.lineStart(index, 5), QString());
        QCOMPARE(log.lineSize(index), qsizetype(0));
    }

    // CR LF, LF and CR each end a line. A break at the very end closes the last line and does not
    // open another, so "a\nb" and "a\nb\n" would both give two lines.
    void replaceAllSplitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty text") << QString() << QStringList{};
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("LF, no trailing break")
            << QStringLiteral("a\nb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("CR") << QStringLiteral("a\rb\r") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("mixed") << QStringLiteral("a\r\nb\nc\rd")
                               << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        QTest::newRow("leading CR LF gives an empty first line")
            << QStringLiteral("\r\n%1\r\n").arg(kSample) << QStringList{{}, kSample};
        // The break ends an empty line, so the result is one line of length 0, whereas empty text
        // gives no lines at all.
        QTest::newRow("only a break") << QStringLiteral("\r\n") << QStringList{QString()};
        // Only CR followed by LF is one break. In the reverse order LF ends "a" and CR ends an
        // empty line, which gives three lines.
        QTest::newRow("LF then CR is two breaks")
            << QStringLiteral("a\n\rb") << QStringList{u"a"_s, {}, u"b"_s};
        // CR LF ends "a", the second CR LF ends an empty line, the lone LF ends another, and "b"
        // remains: four lines.
        QTest::newRow("empty lines kept")
            << QStringLiteral("a\r\n\r\n\nb") << QStringList{u"a"_s, {}, {}, u"b"_s};
        QTest::newRow("Cyrillic and degree sign")
            << QStringLiteral("%1\r\n36,8 °C\r\n").arg(kCyrillic)
            << QStringList{kCyrillic, QStringLiteral("36,8 °C")};
        QTest::newRow("line of 100,000 characters")
            << QStringLiteral("a\r\n%1\r\nb").arg(kLong) << QStringList{u"a"_s, kLong, u"b"_s};
    }
    void replaceAllSplitsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        SampleLog log;
        // A line already in the log proves that replaceAll discards the old contents. It is added
        // again before the second half for the same reason.
        log.appendLine(QStringLiteral("left over"));
        log.replaceAll(text);
        QCOMPARE(linesOf(log), lines);
        QCOMPARE(sizesOf(log), sizesOf(lines));

        log.appendLine(QStringLiteral("left over"));
        // The same text goes through the code page and must split in the same way. A new row may
        // therefore use only characters that Windows-1251 has, or this half cannot match.
        log.replaceAllFromCp1251(CodePage1251::encode(text));
        QCOMPARE(linesOf(log), lines);
    }

    void cp1251BytesDecoded()
    {
        SampleLog log;
        // The bytes are spelled out, so decoding is checked without relying on
        // CodePage1251::encode. The literal is broken after \xB9 because a hex escape takes in
        // every hex digit that follows, and the 1 would become part of it.
        log.replaceAllFromCp1251("\xCF\xF3\xF1\xEA \xB9"
                                 "1\r\nT1=37,5\r\n\xE0\xFF\xA8");
        QCOMPARE(linesOf(log), (QStringList{QStringLiteral("Пуск №1"), QStringLiteral("T1=37,5"),
                                            QStringLiteral("аяЁ")}));
    }

    // The count lines starting at first give way to the new list, which may be longer or shorter.
    // A count of 0 inserts before first, and an empty list removes.
    void replaceLinesEdits_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<qsizetype>("first");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("after");
        // The lengths 1, 2 and 3 differ on purpose: an edit that shifts the following lines by a
        // wrong amount shows up in their text.
        const QStringList abc{u"a"_s, u"bb"_s, u"ccc"_s};
        QTest::newRow("set a middle line")
            << abc << qsizetype(1) << qsizetype(1) << QStringList{u"BBBB"_s}
            << QStringList{u"a"_s, u"BBBB"_s, u"ccc"_s};
        // The inner braces make a list holding one empty string, so the line stays with length 0.
        // An empty list would have removed it.
        QTest::newRow("shorten the first line")
            << abc << qsizetype(0) << qsizetype(1) << QStringList{{}}
            << QStringList{{}, u"bb"_s, u"ccc"_s};
        QTest::newRow("insert at the start")
            << abc << qsizetype(0) << qsizetype(0) << QStringList{u"x"_s, u"y"_s}
            << QStringList{u"x"_s, u"y"_s, u"a"_s, u"bb"_s, u"ccc"_s};
        // first may equal the line count when nothing is replaced: index 3 in a log of 3 lines
        // means after the last one.
        QTest::newRow("insert at the end")
            << abc << qsizetype(3) << qsizetype(0) << QStringList{u"z"_s}
            << QStringList{u"a"_s, u"bb"_s, u"ccc"_s, u"z"_s};
        QTest::newRow("insert into an empty log") << QStringList{} << qsizetype(0) << qsizetype(0)
                                                  << QStringList{u"x"_s} << QStringList{u"x"_s};
        QTest::newRow("split a line")
            << abc << qsizetype(1) << qsizetype(1) << QStringList{u"b"_s, u"b"_s}
            << QStringList{u"a"_s, u"b"_s, u"b"_s, u"ccc"_s};
        QTest::newRow("join two lines") << abc << qsizetype(0) << qsizetype(2)
                                        << QStringList{u"abb"_s} << QStringList{u"abb"_s, u"ccc"_s};
        QTest::newRow("remove lines")
            << abc << qsizetype(1) << qsizetype(2) << QStringList{} << QStringList{u"a"_s};
        QTest::newRow("remove every line")
            << abc << qsizetype(0) << qsizetype(3) << QStringList{} << QStringList{};
        QTest::newRow("Cyrillic into ASCII lines")
            << abc << qsizetype(1) << qsizetype(1) << QStringList{kCyrillic}
            << QStringList{u"a"_s, kCyrillic, u"ccc"_s};
        // The two lines after the edited one must keep their text when a wide line gives way to a
        // narrow, shorter one.
        QTest::newRow("ASCII over Cyrillic lines")
            << QStringList{kCyrillic, kCyrillic, u"tail"_s} << qsizetype(0) << qsizetype(1)
            << QStringList{u"a"_s} << QStringList{u"a"_s, kCyrillic, u"tail"_s};
    }
    void replaceLinesEdits()
    {
        QFETCH(QStringList, before);
        QFETCH(qsizetype, first);
        QFETCH(qsizetype, count);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, after);
        SampleLog* log = logOf(before, this);
        QSignalSpy replaced(log, &SampleLog::linesReplaced);
        log->replaceLines(first, count, lines);
        QCOMPARE(linesOf(*log), after);
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(replaced.front(), (QVariantList{first, count, lines.size()}));
        // The store must stay consistent for what comes after the edit.
        log->appendLine(kSample);
        QCOMPARE(log->line(log->lineCount() - 1), kSample);
        // The append must add to the end without disturbing the edited lines, so everything before
        // the new line is compared again.
        QCOMPARE(linesOf(*log).mid(0, after.size()), after);
    }

    void changesSetTheModifiedMark_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<bool>("modified");
        const QStringList two{kSample, kSample};
        QTest::newRow("append") << two << Operation([](SampleLog& log) { log.appendLine(kSample); })
                                << true;
        QTest::newRow("append an empty line")
            << two << Operation([](SampleLog& log) { log.appendLine({}); }) << true;
        QTest::newRow("edit a line")
            << two << Operation([](SampleLog& log) { log.replaceLines(1, 1, {u"x"_s}); }) << true;
        QTest::newRow("remove a line")
            << two << Operation([](SampleLog& log) { log.replaceLines(0, 1, {}); }) << true;
        QTest::newRow("clear") << two << Operation([](SampleLog& log) { log.clear(); }) << true;
        QTest::newRow("replace all")
            << two << Operation([](SampleLog& log) { log.replaceAll(u"a\r\n"); }) << true;
        QTest::newRow("replace all by nothing")
            << two << Operation([](SampleLog& log) { log.replaceAll({}); }) << true;
        QTest::newRow("replace all from Windows-1251")
            << QStringList{} << Operation([](SampleLog& log) { log.replaceAllFromCp1251("a"); })
            << true;
        // From here on the operations change nothing, and the mark must stay clear: there is
        // nothing to remove and nothing to add.
        QTest::newRow("clear an empty log")
            << QStringList{} << Operation([](SampleLog& log) { log.clear(); }) << false;
        QTest::newRow("replace an empty log by nothing")
            << QStringList{} << Operation([](SampleLog& log) { log.replaceAll({}); }) << false;
        QTest::newRow("replace no lines by none")
            << two << Operation([](SampleLog& log) { log.replaceLines(1, 0, {}); }) << false;
    }
    void changesSetTheModifiedMark()
    {
        QFETCH(QStringList, before);
        QFETCH(Operation, operation);
        QFETCH(bool, modified);
        SampleLog* log = logOf(before, this);
        QSignalSpy changed(log, &SampleLog::modifiedChanged);
        operation(*log);
        QCOMPARE(log->isModified(), modified);
        QCOMPARE(changed.count(), modified ? 1 : 0);
        if (modified)
            QCOMPARE(changed.front().front().toBool(), true);

        // Once set, further changes leave the signal alone.
        changed.clear();
        log->appendLine(kSample);
        // In the rows whose operation changed nothing, this append is the first real change, so it
        // is the one that emits the signal.
        QCOMPARE(changed.count(), modified ? 0 : 1);
    }

    void modifiedMarkClearedOnRequest()
    {
        SampleLog log;
        log.appendLine(kSample);
        // The spy is attached after the append, so the signal raised by that change is not
        // counted. Of the two calls that follow, only the first alters the mark and only it may
        // emit.
        QSignalSpy changed(&log, &SampleLog::modifiedChanged);
        log.setModified(false);
        log.setModified(false);
        QVERIFY(!log.isModified());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.front().front().toBool(), false);
        QCOMPARE(log.lineCount(), 1);
    }

    void signalsTellWhatChanged()
    {
        SampleLog log;
        QSignalSpy appended(&log, &SampleLog::linesAppended);
        QSignalSpy reset(&log, &SampleLog::logReset);
        QSignalSpy cleared(&log, &SampleLog::logCleared);
        log.appendLine(kSample);
        log.appendLine(kSample);
        QCOMPARE(appended.count(), 2);
        // The arguments are the index of the first new line and the number of lines: the second
        // append put one line at index 1.
        QCOMPARE(appended.at(1), (QVariantList{qsizetype(1), qsizetype(1)}));
        log.replaceAll(u"a\nb\nc");
        QCOMPARE(reset.count(), 1);
        log.clear();
        // Clearing has its own signal and must not also report a reset, so the count stays at the
        // 1 from replaceAll.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(log.lineCount(), 0);
        log.appendLine(kSample);
        // Indexes start again from 0 after a clear, so the reported position must not carry on
        // from the lines that are gone.
        QCOMPARE(appended.back(), (QVariantList{qsizetype(0), qsizetype(1)}));
        QCOMPARE(log.line(0), kSample);
    }

    // The chart reads thousands of lines through one buffer: each view must show its own line,
    // narrow or wide, also after a longer one.
    void lineViewReusesOneBuffer()
    {
        SampleLog log;
        log.appendLine(kSample);
        log.appendLine(u"Жар");
        log.appendLine(u"");
        QString buffer;
        // Each view is compared before the next call, since that call may reuse the buffer. The
        // order goes from a long narrow line to a short wide one, an empty one, two outside
        // indexes and back to the first, so leftovers from an earlier read would show.
        QCOMPARE(log.lineView(0, buffer), QStringView(kSample));
        QCOMPARE(log.lineView(1, buffer), QStringView(u"Жар"));
        QVERIFY(log.lineView(2, buffer).isEmpty());
        QVERIFY(log.lineView(3, buffer).isEmpty());
        QVERIFY(log.lineView(-1, buffer).isEmpty());
        QCOMPARE(log.lineView(0, buffer), QStringView(kSample));
    }
};

// The log needs no window, so the test runs on a QCoreApplication. The class is declared in a
// .cpp, which is why its moc output is included below.
QTEST_GUILESS_MAIN(TestSampleLog)
#include "tst_samplelog.moc"
