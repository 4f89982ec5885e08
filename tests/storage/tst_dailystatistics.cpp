#include "base/CodePage1251.h"
#include "storage/DailyStatistics.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The three sample lines differ in text but are all 64 characters long, so each takes 66 bytes in
// a daily file with its CR LF. The size limits below are worked out from one line and rely on this
// equal length.
const QString kLine1 =
    QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");
const QString kLine2 =
    QStringLiteral("T1=37,6  T2=36,8  T3=29,6  HM=54  OUT=_2______  21.12.24 9:05:08");
const QString kLine3 =
    QStringLiteral("T1=37,7  T2=36,9  T3=29,7  HM=55  OUT=________  21.12.24 9:05:09");

// What a daily file holds after saving these lines: each one after a CR LF.
QByteArray dailyFile(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += "\r\n" + CodePage1251::encode(line);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// An empty result can mean an empty file or one that is missing or can't be opened. A case that
// must tell these apart checks QFile::exists() as well.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString journalPath(const QString& folder)
{
    return folder + QStringLiteral("/log/pending.journal");
}

QString journalPath(const QTemporaryDir& dir)
{
    return journalPath(dir.path());
}

// What the journal holds for these lines: each one followed by CR LF.
QByteArray journal(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += CodePage1251::encode(line) + "\r\n";
    return bytes;
}

// Writes earlier lines into today's file and gives what it holds: a file size limit that
// leaves it room for a few lines more leaves the journal of fewer lines than these its room.
QByteArray earlierLines(const DailyStatistics& statistics)
{
    const QByteArray earlier = dailyFile(QStringList(20, kLine2));
    QDir().mkpath(QFileInfo(statistics.todaysFilePath()).path());
    writeFile(statistics.todaysFilePath(), earlier);
    return earlier;
}

// The files of folder/log, copied as they are now into folder/log of a new place.
void copyLog(const QString& from, const QString& to)
{
    QDir(to).mkpath(QStringLiteral("log"));
    const QDir log(from + QStringLiteral("/log"));
    for (const QString& name : log.entryList(QDir::Files))
        QFile::copy(log.filePath(name), to + QStringLiteral("/log/") + name);
}

// The sample lines of every daily file in folder/log, the files in date order; a file of
// lines set aside is none.
QStringList dailyLines(const QString& folder)
{
    QStringList lines;
    const QDir log(folder + QStringLiteral("/log"));
    for (const QString& name :
         log.entryList({QStringLiteral("20[0-9][0-9]-*.txt")}, QDir::Files, QDir::Name))
        for (const QString& line :
             CodePage1251::decode(readAll(log.filePath(name))).split(QStringLiteral("\r\n")))
            if (!line.isEmpty())
                lines.append(line);
    return lines;
}

} // namespace

class TestDailyStatistics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // QTest runs this before each case and each data row. The folder is emptied and made again
        // under the same path, so files left by one case, a failed one included, can't change the
        // next.
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void savesLinesEachAfterCrLfWithNoFinalBreak()
    {
        TestClock clock(QDateTime(QDate(2024, 12, 21), QTime(9, 5, 10)));
        DailyStatistics statistics(m_dir.path(), clock);
        // The interval has to be set before the samples come: while it is off, addSample() keeps
        // nothing.
        statistics.setSaveInterval(1);
        statistics.addSample(kLine1);
        statistics.addSample(kLine2);
        statistics.addSample(kLine3);

        QVERIFY(statistics.runSaveStep());
        const QString path = m_dir.filePath(QStringLiteral("log/2024-12-21.txt"));
        QCOMPARE(readAll(path), dailyFile({kLine1, kLine2, kLine3}));
        QVERIFY(statistics.pendingText().isEmpty());

        // The file ends without a break, and the new line brings its own CR LF in front. A second
        // save can thus append without looking at how the file ended.
        statistics.addSample(kLine1);
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(path), dailyFile({kLine1, kLine2, kLine3, kLine1}));
    }

    void writesWindows1251()
    {
        TestClock clock;
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(5);
        // Cyrillic letters and the degree sign take one byte each in Windows-1251 but two in
        // UTF-8, so a file in the wrong encoding fails the byte comparison.
        statistics.addSample(QStringLiteral("заметка °"));
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), dailyFile({QStringLiteral("заметка °")}));
    }

    void keepsNothingWhilePeriodicSavingIsOff()
    {
        TestClock clock;
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.addSample(kLine1);
        QVERIFY(statistics.pendingText().isEmpty());
        QVERIFY(!statistics.saveTimer().isActive());

        statistics.setSaveInterval(2);
        QVERIFY(statistics.saveTimer().isActive());
        // The interval is given in minutes and the timer counts milliseconds: 2 becomes 120000.
        QCOMPARE(statistics.saveTimer().interval(), 2 * 60000);
        statistics.setSaveInterval(0);
        QVERIFY(!statistics.saveTimer().isActive());
    }

    void exitSaveCreatesAnEmptyFileAndLeavesAnExistingOneAlone()
    {
        TestClock clock(QDateTime(QDate(2024, 12, 21), QTime(12, 0)));
        DailyStatistics statistics(m_dir.path(), clock);
        QVERIFY(statistics.runSaveStep());
        // Checked apart from the contents, because readAll() would give the same empty array for a
        // missing file.
        QVERIFY(QFile::exists(statistics.todaysFilePath()));
        QCOMPARE(readAll(statistics.todaysFilePath()), QByteArray());

        QFile file(statistics.todaysFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier");
        file.close();
        // With nothing pending, the save must neither truncate the file nor add a break to it.
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), QByteArray("earlier"));
    }

    void usesTheDateOfTheSaveNotOfTheSamples()
    {
        TestClock clock(QDateTime(QDate(2024, 12, 21), QTime(23, 59)));
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        statistics.addSample(kLine1);
        // The sample line itself is dated 21.12.24, but midnight passes before the save, so the
        // line goes to the file of the 22nd and none is made for the 21st.
        clock.setNow(QDateTime(QDate(2024, 12, 22), QTime(0, 1)));
        QVERIFY(statistics.runSaveStep());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("log/2024-12-21.txt"))));
        QCOMPARE(readAll(m_dir.filePath(QStringLiteral("log/2024-12-22.txt"))),
                 dailyFile({kLine1}));
    }

    // Failures that hold for every user, root included: the folder's name taken by a file,
    // and today's file name taken by a folder.
    void failedSaveKeepsTheBufferForTheNextOne_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("blockerIsFolder");
        // What the diagnostics log is told, the reason included.
        QTest::addColumn<QStringList>("logged");
        // With a file in place of the folder, the journal can't be written either, so two warnings
        // are due. In the next row the folder exists and only the daily file's name is blocked, so
        // the journal works and one warning is due.
        QTest::newRow("log is a file")
            << QStringLiteral("log") << false
            << QStringList{QStringLiteral("^Journal not written: .*/log/pending.journal - .+"),
                           QStringLiteral("^Daily save refused: .*/log/2024-12-21.txt: .+")};
        QTest::newRow("today's file is a folder")
            << QStringLiteral("log/2024-12-21.txt") << true
            << QStringList{QStringLiteral("^Daily save refused: .*/log/2024-12-21.txt: .+")};
    }

    void failedSaveKeepsTheBufferForTheNextOne()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, blockerIsFolder);
        QFETCH(QStringList, logged);
        // The patterns have to be registered before the warnings come. QTest also fails the case
        // if a registered message does not arrive, so this checks that the reason is really
        // logged.
        for (const QString& pattern : logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(pattern));
        const QString blockerPath = m_dir.filePath(blocker);
        if (blockerIsFolder) {
            QVERIFY(QDir().mkpath(blockerPath));
        } else {
            QFile file(blockerPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        TestClock clock(QDateTime(QDate(2024, 12, 21), QTime(10, 0)));
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        statistics.addSample(kLine1);
        QVERIFY(!statistics.runSaveStep());
        // The refused line stays pending with its leading CR LF, exactly as it will be written
        // later.
        QCOMPARE(statistics.pendingText(), QStringLiteral("\r\n") + kLine1);

        // A line that arrives while the way is still blocked queues behind the refused one, and
        // the next good save writes both in order.
        statistics.addSample(kLine2);
        if (blockerIsFolder)
            QVERIFY(QDir(blockerPath).removeRecursively());
        else
            QVERIFY(QFile::remove(blockerPath));
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), dailyFile({kLine1, kLine2}));
    }

    // A folder that refuses the save (its name taken by a file) for a while: silent for the
    // first ten minutes, told once after, withdrawn by the first whole save with the count of
    // the lines that waited.
    void savesThatKeepFailingAreToldOnceAndTheirEnd()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("log"));
        writeFile(blocker, QByteArray());
        TestClock clock(QDateTime(QDate(2024, 12, 21), QTime(10, 0)));
        DailyStatistics statistics(m_dir.path(), clock);
        QSignalSpy failing(&statistics, &DailyStatistics::savesFailing);
        QSignalSpy resumed(&statistics, &DailyStatistics::savesResumed);
        statistics.setSaveInterval(1);

        // Failures that end within ten minutes stay silent, and so does their end.
        statistics.addSample(kLine1);
        QVERIFY(!statistics.runSaveStep());
        // The time runs from the first refused save. 9 * 60 + 59 is 599 seconds, one short of the
        // ten minutes after which the failure is told.
        clock.advance(9 * 60 + 59);
        QVERIFY(!statistics.runSaveStep());
        QVERIFY(QFile::remove(blocker));
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(failing.size() + resumed.size(), 0);

        // The good save above made log a folder. It is removed with the daily file in it, so that
        // a file can take its name again and the line count at the end covers only the second run
        // of failures.
        QVERIFY(QDir(blocker).removeRecursively());
        writeFile(blocker, QByteArray());
        statistics.addSample(kLine2);
        QVERIFY(!statistics.runSaveStep());
        // Nine more failures, a minute apart and each with a new line. Together with kLine2 that
        // makes ten waiting lines, and the clock stands at 540 seconds since the first refusal.
        for (int minute = 1; minute < 10; ++minute) {
            clock.advance(60);
            statistics.addSample(kLine3);
            QVERIFY(!statistics.runSaveStep());
        }
        QCOMPARE(failing.size(), 0);
        // Now 600 seconds have passed since the first refusal, so this failure is the one that is
        // told.
        clock.advance(60);
        QVERIFY(!statistics.runSaveStep());
        QCOMPARE(failing.size(), 1);
        QVERIFY(failing.first().first().toString().startsWith(statistics.todaysFilePath() +
                                                              QStringLiteral(": ")));
        // An hour more of the same failure must not bring a second signal.
        clock.advance(3600);
        QVERIFY(!statistics.runSaveStep());
        QCOMPARE(failing.size(), 1);

        QVERIFY(QFile::remove(blocker));
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(resumed.size(), 1);
        // The ten lines are kLine2 and the nine added in the loop.
        QCOMPARE(resumed.first().first().value<qsizetype>(), 10);
        QCOMPARE(readAll(statistics.todaysFilePath()).count("\r\n"), 10);
        // An ordinary save afterwards is silent: the end of the failures is told once too.
        statistics.addSample(kLine1);
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(failing.size(), 1);
        QCOMPARE(resumed.size(), 1);
    }

    // Partial saves on a full disk are failures too; what they took counts as late.
    void linesSavedInPartsCountAsLate()
    {
        TestClock clock;
        DailyStatistics statistics(m_dir.path(), clock);
        QSignalSpy failing(&statistics, &DailyStatistics::savesFailing);
        QSignalSpy resumed(&statistics, &DailyStatistics::savesResumed);
        statistics.setSaveInterval(1);
        const qint64 earlier = earlierLines(statistics).size();
        for (int i = 0; i < 4; ++i)
            statistics.addSample(kLine1);
        const qint64 line = dailyFile({kLine1}).size();
        {
            const FileSizeLimit limit{rlim_t(earlier + line + 10)};
            QVERIFY(!statistics.runSaveStep());
            clock.advance(600);
            QVERIFY(!statistics.runSaveStep());
        }
        QCOMPARE(failing.size(), 1);
        // The reason is the system's for the write it refused, not that of none for the part it
        // took.
        QCOMPARE(failing.first().first().toString(),
                 statistics.todaysFilePath() + QStringLiteral(": ") + qt_error_string(EFBIG));
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(resumed.size(), 1);
        QCOMPARE(resumed.first().first().value<qsizetype>(), 4);
    }

    void fullDiskTakesTheWholeLinesThatFit_data()
    {
        const qint64 line = dailyFile({kLine1}).size();
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("linesSaved");
        // With 66 bytes a line, the rooms are 0, 2, 132, 162 and 197 bytes. 162 holds two lines
        // and 30 bytes of the third, and 197 is one byte short of all three. In the 2-byte row the
        // break fits but its line does not, so nothing may stay in the file.
        QTest::newRow("no room") << qint64(0) << 0;
        QTest::newRow("room for a line break only") << qint64(2) << 0;
        QTest::newRow("room for two lines exactly") << 2 * line << 2;
        QTest::newRow("room for two lines and a piece") << 2 * line + 30 << 2;
        QTest::newRow("room for all but the last byte") << 3 * line - 1 << 2;
    }

    void fullDiskTakesTheWholeLinesThatFit()
    {
        QFETCH(qint64, room);
        QFETCH(int, linesSaved);
        const QStringList lines = {kLine1, kLine2, kLine3};

        TestClock clock;
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        const QByteArray earlier = earlierLines(statistics);
        for (const QString& line : lines)
            statistics.addSample(line);
        {
            const FileSizeLimit limit{rlim_t(earlier.size() + room)};
            QVERIFY(!statistics.runSaveStep());
        }
        QCOMPARE(readAll(statistics.todaysFilePath()),
                 earlier + dailyFile(lines.first(linesSaved)));
        QCOMPARE(statistics.pendingText(),
                 QString::fromLatin1(dailyFile(lines.sliced(linesSaved))));
        // The lines still waiting, after the mark where the save took none of them.
        const QByteArray kept = readAll(journalPath(m_dir));
        QCOMPARE(kept.sliced(kept.startsWith("#save ") ? kept.indexOf("\r\n") + 2 : 0),
                 journal(lines.sliced(linesSaved)));

        // Once there is room again, the rest follows with the lines kept since.
        statistics.addSample(kLine1);
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()),
                 earlier + dailyFile(lines + QStringList{kLine1}));
        QVERIFY(statistics.pendingText().isEmpty());
        QCOMPARE(readAll(journalPath(m_dir)), QByteArray());
    }

    // A backlog larger than the room left still goes out, a part with every save.
    void backlogLargerThanTheRoomGoesOutInParts()
    {
        TestClock clock;
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        const QByteArray earlier = earlierLines(statistics);
        QStringList lines;
        for (int i = 0; i < 10; ++i) {
            lines.append(kLine1.left(kLine1.size() - 1) + QString::number(i));
            statistics.addSample(lines.last());
        }
        const qint64 line = dailyFile({kLine1}).size();
        for (int save = 1; save <= 3; ++save) {
            const FileSizeLimit limit{rlim_t(earlier.size() + save * 3 * line + 10)};
            QVERIFY(!statistics.runSaveStep());
            QCOMPARE(readAll(statistics.todaysFilePath()),
                     earlier + dailyFile(lines.first(save * 3)));
        }
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), earlier + dailyFile(lines));
    }

    void journalHoldsTheLinesNotYetSaved()
    {
        TestClock clock;
        DailyStatistics statistics(m_dir.path(), clock);
        QSignalSpy kept(&statistics, &DailyStatistics::sampleKept);
        statistics.addSample(kLine1);
        QCOMPARE(kept.size(), 1); // periodic saving off: kept at once, no journal
        QVERIFY(!QFile::exists(journalPath(m_dir)));

        statistics.setSaveInterval(5);
        statistics.addSample(kLine1);
        statistics.addSample(kLine2);
        QTRY_COMPARE(kept.size(), 3);
        QCOMPARE(readAll(journalPath(m_dir)), journal({kLine1, kLine2}));
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(journalPath(m_dir)), QByteArray());
        statistics.addSample(kLine3);
        QTRY_COMPARE(kept.size(), 4);
        QCOMPARE(readAll(journalPath(m_dir)), journal({kLine3}));
    }

    // The writer's thread does the journal's work; a line comes back to be shown once the
    // journal holds it, in the order they came, also where saving was just switched off.
    void aLineIsShownOnlyOnceTheJournalHoldsIt()
    {
        TestClock clock;
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        QStringList lines;
        QStringList shown;
        QStringList notInTheJournal;
        connect(&statistics, &DailyStatistics::sampleKept, this, [&](const QString& line) {
            shown.append(line);
            if (!readAll(journalPath(m_dir)).contains(CodePage1251::encode(line) + "\r\n"))
                notInTheJournal.append(line);
        });
        for (int i = 0; i < 50; ++i) {
            lines.append(kLine1.left(kLine1.size() - 2) +
                         QString::number(i).rightJustified(2, u'0'));
            statistics.addSample(lines.last());
        }
        QVERIFY(shown.isEmpty());
        statistics.setSaveInterval(0);
        lines.append(kLine2);
        statistics.addSample(kLine2); // not journalled, and not before the others
        QTRY_COMPARE(shown, lines);
        QCOMPARE(notInTheJournal, QStringList{kLine2});
    }

    void recoveryWritesTheJournalOnceToTodaysFile_data()
    {
        QTest::addColumn<QByteArray>("journalBytes");
        QTest::addColumn<QStringList>("recovered");
        QTest::newRow("two lines") << journal({kLine1, kLine2}) << QStringList{kLine1, kLine2};
        // The CR LF after a line marks it as complete. The 20 characters of kLine2 have none, so
        // they are taken for a write that was cut off and are dropped, and the whole line before
        // them is kept.
        QTest::newRow("a last line cut short")
            << journal({kLine1}) + CodePage1251::encode(kLine2.first(20)) << QStringList{kLine1};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("Windows-1251")
            << journal({QStringLiteral("заметка °")}) << QStringList{QStringLiteral("заметка °")};
    }

    // A crash in the middle of a journal line, a start on a disk too full to rewrite the
    // journal, room again, the next sample, a second crash: the sample must not run on from
    // the piece.
    void cutLineIsDroppedWhereTheJournalCannotBeRewritten()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("log")));
        const QByteArray cut = journal({kLine1}) + CodePage1251::encode(kLine2.first(20));
        writeFile(journalPath(m_dir), cut);
        TestClock clock(QDateTime(QDate(2024, 12, 22), QTime(0, 0, 3)));
        {
            DailyStatistics statistics(m_dir.path(), clock);
            {
                // Room for the journal as it is, none for a copy with its mark.
                const FileSizeLimit limit{rlim_t(cut.size())};
                const JournalRecovery recovery = statistics.recoverJournal();
                QCOMPARE(recovery.recovered, 1);
                QVERIFY(recovery.cutLineDropped);
            }
            statistics.setSaveInterval(1);
            QSignalSpy kept(&statistics, &DailyStatistics::sampleKept);
            statistics.addSample(kLine3);
            QTRY_COMPARE(kept.size(), 1);
            QCOMPARE(readAll(journalPath(m_dir)), journal({kLine1, kLine3}));
        }
        DailyStatistics again(m_dir.path(), clock);
        QCOMPARE(again.recoverJournal().recovered, 2);
        QCOMPARE(dailyLines(m_dir.path()), (QStringList{kLine1, kLine3}));
    }

    void recoveryWritesTheJournalOnceToTodaysFile()
    {
        QFETCH(QByteArray, journalBytes);
        QFETCH(QStringList, recovered);
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("log")));
        writeFile(journalPath(m_dir), journalBytes);
        TestClock clock(QDateTime(QDate(2024, 12, 22), QTime(0, 0, 3)));
        writeFile(m_dir.filePath(QStringLiteral("log/2024-12-22.txt")), dailyFile({kLine3}));

        {
            DailyStatistics statistics(m_dir.path(), clock);
            QCOMPARE(statistics.recoverJournal().recovered, recovered.size());
            QVERIFY(statistics.pendingText().isEmpty());
        }
        QCOMPARE(readAll(m_dir.filePath(QStringLiteral("log/2024-12-22.txt"))),
                 dailyFile(QStringList{kLine3} + recovered));
        QCOMPARE(readAll(journalPath(m_dir)), QByteArray());

        DailyStatistics again(m_dir.path(), clock);
        QVERIFY(again.recoverJournal().isEmpty());
        QCOMPARE(readAll(m_dir.filePath(QStringLiteral("log/2024-12-22.txt"))),
                 dailyFile(QStringList{kLine3} + recovered));
    }

    // Whatever the journal holds, only sample lines reach the daily file; the rest is set
    // aside, told, and the journal is emptied, so no start meets it again.
    void hostileJournalIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("journalBytes");
        QTest::addColumn<QStringList>("recovered");
        QTest::addColumn<QList<QByteArray>>("rejected");
        QTest::addColumn<bool>("cut");
        const QByteArray nuls = "T1=37,5\0\0\0  T2=36,8"_ba;
        const QByteArray longLine(50 * 1024 * 1024, '7');
        QTest::newRow("NUL bytes")
            << journal({kLine1}) + nuls + "\r\n" + journal({kLine2}) << QStringList{kLine1, kLine2}
            << QList<QByteArray>{nuls} << false;
        QTest::newRow("a 50 MB line")
            << journal({kLine1}) + longLine + "\r\n" + journal({kLine2})
            << QStringList{kLine1, kLine2}
            << QList<QByteArray>{longLine.first(RecoveryJournal::kRejectedKeptBytes)} << false;
        QTest::newRow("a mark naming a path")
            << "#save ../../etc/x.txt 0\r\n"_ba + journal({kLine1}) << QStringList{kLine1}
            << QList<QByteArray>{"#save ../../etc/x.txt 0"_ba} << false;
        QTest::newRow("a mark after the first line")
            << journal({kLine1}) + "#save 2024-12-22.txt 0\r\n"
            << QStringList{kLine1} << QList<QByteArray>{"#save 2024-12-22.txt 0"_ba} << false;
        QTest::newRow("control bytes")
            << journal({kLine1}) + "\x1B]0;title\x07\r\n\x7F\r\n" + journal({kLine2})
            << QStringList{kLine1, kLine2} << QList<QByteArray>{"\x1B]0;title\x07"_ba, "\x7F"_ba}
            << false;
        QTest::newRow("a line just too long")
            << journal({kLine1}) + QByteArray(RecoveryJournal::kMaxLineBytes + 1, 'a') + "\r\n"
            << QStringList{kLine1}
            << QList<QByteArray>{QByteArray(RecoveryJournal::kMaxLineBytes + 1, 'a')} << false;
        QTest::newRow("the longest line")
            << journal({kLine1}) + QByteArray(RecoveryJournal::kMaxLineBytes, 'a') + "\r\n"
            << QStringList{kLine1, QString(RecoveryJournal::kMaxLineBytes, u'a')}
            << QList<QByteArray>{} << false;
        QTest::newRow("a last line without its break")
            << journal({kLine1}) + CodePage1251::encode(kLine2.first(20)) << QStringList{kLine1}
            << QList<QByteArray>{} << true;
        // A sparse file: a long run of NULs with no break, as a file system gives after a crash.
        QTest::newRow("64 MB of NULs") << journal({kLine1}) + QByteArray(64 * 1024 * 1024, '\0')
                                       << QStringList{kLine1} << QList<QByteArray>{} << true;
    }

    void hostileJournalIsSetAside()
    {
        QFETCH(QByteArray, journalBytes);
        QFETCH(QStringList, recovered);
        QFETCH(QList<QByteArray>, rejected);
        QFETCH(bool, cut);
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("log")));
        writeFile(journalPath(m_dir), journalBytes);
        journalBytes = QByteArray();
        TestClock clock(QDateTime(QDate(2024, 12, 22), QTime(0, 0, 3)));
        const QString daily = m_dir.filePath(QStringLiteral("log/2024-12-22.txt"));
        writeFile(daily, dailyFile({kLine3}));

        DailyStatistics statistics(m_dir.path(), clock);
        const JournalRecovery recovery = statistics.recoverJournal();
        QCOMPARE(recovery.recovered, recovered.size());
        QCOMPARE(recovery.rejected, rejected.size());
        QCOMPARE(recovery.cutLineDropped, cut);
        QVERIFY(statistics.pendingText().isEmpty());
        QCOMPARE(readAll(daily), dailyFile(QStringList{kLine3} + recovered));
        QCOMPARE(readAll(journalPath(m_dir)), QByteArray());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("etc/x.txt"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("log/x.txt"))));

        const QString setAside =
            m_dir.filePath(QStringLiteral("log/journal-rejected-2024-12-22-000003.txt"));
        QCOMPARE(recovery.rejectedFile, rejected.isEmpty() ? QString() : setAside);
        QByteArray expected;
        for (const QByteArray& line : rejected)
            expected += line + "\r\n";
        QCOMPARE(readAll(setAside), expected);
        QCOMPARE(QFile::exists(setAside), !rejected.isEmpty());

        QVERIFY(DailyStatistics(m_dir.path(), clock).recoverJournal().isEmpty());
        QCOMPARE(readAll(daily), dailyFile(QStringList{kLine3} + recovered));
    }

    // A file system that lost a crash's last writes leaves a hole: it reads as NULs, set
    // aside, and the lines after it still count.
    void holeOfASparseJournal()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("log")));
        QFile file(journalPath(m_dir));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(journal({kLine1})) > 0);
        QVERIFY(file.seek(64 * 1024 * 1024));
        QVERIFY(file.write("\r\n" + journal({kLine2})) > 0);
        file.close();
        TestClock clock(QDateTime(QDate(2024, 12, 22), QTime(0, 0, 3)));

        DailyStatistics statistics(m_dir.path(), clock);
        const JournalRecovery recovery = statistics.recoverJournal();
        QCOMPARE(recovery.recovered, 2);
        QCOMPARE(recovery.rejected, 1);
        QCOMPARE(readAll(statistics.todaysFilePath()), dailyFile({kLine1, kLine2}));
        QCOMPARE(readAll(recovery.rejectedFile),
                 QByteArray(RecoveryJournal::kRejectedKeptBytes, '\0') + "\r\n");
    }

    // A disk that refuses part of the replay: the whole lines that fit go out, the rest wait
    // in the buffer and the journal for the next save, and every line reaches the file once.
    void replayCutShortByTheDiskLeavesTheRestWaiting()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("log")));
        const QStringList before(400, kLine3);
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines.append(kLine1.left(kLine1.size() - 2) +
                         QString::number(i % 60).rightJustified(2, u'0'));
        writeFile(journalPath(m_dir), journal(lines));
        TestClock clock(QDateTime(QDate(2024, 12, 22), QTime(0, 0, 3)));
        const QString daily = m_dir.filePath(QStringLiteral("log/2024-12-22.txt"));
        writeFile(daily, dailyFile(before));

        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        const JournalRecovery recovery = [&] {
            const FileSizeLimit limit{rlim_t(dailyFile(before).size() + 5000)};
            return statistics.recoverJournal();
        }();
        QCOMPARE(recovery.recovered, lines.size());
        const qsizetype saved = readAll(daily).count("\r\n") - before.size();
        QVERIFY2(saved > 0 && saved < lines.size(), qPrintable(QString::number(saved)));
        QCOMPARE(readAll(daily), dailyFile(before + lines.first(saved)));
        QCOMPARE(statistics.pendingText(), QString::fromLatin1(dailyFile(lines.sliced(saved))));
        QCOMPARE(readAll(journalPath(m_dir)), journal(lines.sliced(saved)));

        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(daily), dailyFile(before + lines));
        QCOMPARE(readAll(journalPath(m_dir)), QByteArray());
    }

    // A replay stopped as a kill would stop it at each of its steps, and started again from
    // there: every line once.
    void everyLineOnceAfterACrashInTheReplay()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("log")));
        writeFile(journalPath(m_dir), journal({kLine1, kLine2}) + "\x01\r\n" + journal({kLine1}));
        TestClock clock(QDateTime(QDate(2024, 12, 22), QTime(0, 0, 3)));
        writeFile(m_dir.filePath(QStringLiteral("log/2024-12-22.txt")), dailyFile({kLine3}));
        const QStringList lines = {kLine3, kLine1, kLine2, kLine1};

        DailyStatistics statistics(m_dir.path(), clock);
        QList<std::shared_ptr<QTemporaryDir>> crashes;
        statistics.setSaveStepObserver([&] {
            crashes.append(std::make_shared<QTemporaryDir>());
            copyLog(m_dir.path(), crashes.last()->path());
        });
        QCOMPARE(statistics.recoverJournal().recovered, 3);
        QCOMPARE(crashes.size(), 3);
        QCOMPARE(dailyLines(m_dir.path()), lines);
        for (const auto& crash : crashes) {
            DailyStatistics restarted(crash->path(), clock);
            restarted.recoverJournal();
            QCOMPARE(dailyLines(crash->path()), lines);
            QCOMPARE(readAll(journalPath(crash->path())), QByteArray());
        }
    }

    void everyLineOnceAfterACrashAtAnyStepOfTheSave_data()
    {
        QTest::addColumn<int>("restartDays");
        QTest::addColumn<bool>("tornWrite");
        // The file size limit in force in the first save under way: from its start (index 0),
        // and from each of its steps to the next (index i; the last one to its end); 0 for none.
        QTest::addColumn<QList<qint64>>("limits");
        QTest::newRow("killed, restarted the same day") << 0 << false << QList<qint64>{};
        QTest::newRow("killed, restarted the next day") << 1 << false << QList<qint64>{};
        QTest::newRow("power cut in the last line") << 0 << true << QList<qint64>{};
        // Room in the daily file for one line more, none for the journal with its mark.
        const qint64 oneMoreLine = dailyFile({kLine1, kLine2, kLine3}).size();
        QTest::newRow("journal rewrite refused") << 0 << false << QList<qint64>{oneMoreLine};
        // The mark goes in, the daily file takes one line, the journal of the rest is refused.
        const qint64 belowTheRest = journal({kLine3, kLine1}).size() - 1;
        QTest::newRow("rewrite refused after a partial append")
            << 0 << false << QList<qint64>{0, oneMoreLine, oneMoreLine, belowTheRest};
    }

    // Each step of a save stopped as a kill would stop it, the files copied there and then, and
    // each copy started again: the lines of the save under way and of the one before reach the
    // daily files once each, whatever the step. A save the disk refused in part leaves its
    // files as an exit would, and the saves go on once there is room.
    void everyLineOnceAfterACrashAtAnyStepOfTheSave()
    {
        QFETCH(int, restartDays);
        QFETCH(bool, tornWrite);
        QFETCH(QList<qint64>, limits);
        const QStringList lines = {kLine1, kLine2, kLine3, kLine3, kLine1};
        TestClock clock(QDateTime(QDate(2024, 12, 21), QTime(10, 0)));
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        statistics.addSample(lines[0]);
        statistics.addSample(lines[1]);
        QVERIFY(statistics.runSaveStep());
        const qint64 savedBefore = readAll(statistics.todaysFilePath()).size();
        for (const QString& line : lines.sliced(2))
            statistics.addSample(line);

        QList<std::shared_ptr<QTemporaryDir>> crashes;
        std::optional<FileSizeLimit> limit;
        bool limited = !limits.isEmpty();
        qsizetype step = 0;
        const auto limitFrom = [&](qsizetype at) {
            if (const qint64 bytes = limited ? limits[std::min(at, limits.size() - 1)] : 0)
                limit.emplace(rlim_t(bytes));
        };
        const auto crash = [&] {
            limit.reset(); // the copies are no part of the save
            crashes.append(std::make_shared<QTemporaryDir>());
            copyLog(m_dir.path(), crashes.last()->path());
            limitFrom(++step);
        };
        statistics.setSaveStepObserver(crash);
        limitFrom(0);
        QCOMPARE(statistics.runSaveStep(), !limited);
        if (limited) {
            limited = false;
            crash();
            QVERIFY(statistics.runSaveStep());
        }
        QVERIFY(crashes.size() >= 2);

        clock.setNow(clock.now().addDays(restartDays));
        for (qsizetype step = 0; step < crashes.size(); ++step) {
            const QString folder = crashes[step]->path();
            // Only a write not yet forced to the disk can be cut; the journal then still waits.
            if (tornWrite && !readAll(journalPath(folder)).isEmpty()) {
                QFile daily(folder + QStringLiteral("/log/2024-12-21.txt"));
                if (daily.size() > savedBefore + 10)
                    QVERIFY(daily.resize(daily.size() - 10));
            }
            DailyStatistics restarted(folder, clock);
            restarted.recoverJournal();
            QVERIFY(restarted.pendingText().isEmpty());
            QCOMPARE(dailyLines(folder), lines);
            QCOMPARE(readAll(journalPath(folder)), QByteArray());
        }
    }

    // A real full disk: a small filesystem that the test run mounts for this case alone (see
    // tests/storage/CMakeLists.txt), filled to the last byte, the journal on it as well.
    void fullFilesystemTakesTheWholeLinesThatFit()
    {
        const QString folder = qEnvironmentVariable("INCUBATOR_SMALL_FS");
        if (folder.isEmpty())
            QSKIP("run by the test tst_dailystatistics_fullfs on a filesystem of its own");
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }

        TestClock clock;
        DailyStatistics statistics(folder, clock);
        statistics.setSaveInterval(1);
        QStringList lines;
        for (int i = 0; i < 300; ++i) {
            lines.append(kLine1.left(kLine1.size() - 2) +
                         QString::number(i % 100).rightJustified(2, u'0'));
            statistics.addSample(lines.last());
        }
        QVERIFY(!statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), QByteArray());
        // Told, once it has lasted, with the system's own reason.
        QSignalSpy failing(&statistics, &DailyStatistics::savesFailing);
        clock.advance(600);
        QVERIFY(!statistics.runSaveStep());
        QCOMPARE(failing.size(), 1);
        QVERIFY2(failing[0][0].toString().endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(failing[0][0].toString()));

        // Room for a part of the backlog, not for the journal with its mark: the daily file
        // takes none of it, or a crash now would bring that part back a second time.
        QVERIFY(filler.resize(filler.size() - 8192));
        QVERIFY(!statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), QByteArray());
        QCOMPARE(statistics.pendingText(), QString::fromLatin1(dailyFile(lines)));

        QVERIFY(filler.resize(0));
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), dailyFile(lines));
        QCOMPARE(readAll(journalPath(folder)), QByteArray());
    }

    void readOnlyFolderKeepsTheBuffer()
    {
        const QString log = m_dir.filePath(QStringLiteral("log"));
        QVERIFY(QDir().mkpath(log));
        QFile::setPermissions(log, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(log + QStringLiteral("/probe"));
        // Root may write despite the permissions, and then the save would succeed. Opening a probe
        // file shows whether the refusal holds for this user.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            // Write permission has to come back before the skip, since init() must be able to
            // empty the folder for the next case.
            QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into read-only folders (root); covered by the cases above");
        }

        TestClock clock;
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        statistics.addSample(kLine1);
        QVERIFY(!statistics.runSaveStep());
        QCOMPARE(statistics.pendingText(), QStringLiteral("\r\n") + kLine1);

        QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), dailyFile({kLine1}));
    }

private:
    // One folder for the whole run; init() empties it between cases.
    QTemporaryDir m_dir;
};

// The save timer needs an event dispatcher, so a core application is created, but no GUI.
QTEST_GUILESS_MAIN(TestDailyStatistics)
#include "tst_dailystatistics.moc"
