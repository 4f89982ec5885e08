#include "base/CodePage1251.h"
#include "storage/DailyStatistics.h"
#include "tests/support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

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

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestDailyStatistics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void savesLinesEachAfterCrLfWithNoFinalBreak()
    {
        TestClock clock(QDateTime(QDate(2024, 12, 21), QTime(9, 5, 10)));
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        statistics.addSample(kLine1);
        statistics.addSample(kLine2);
        statistics.addSample(kLine3);

        QVERIFY(statistics.runSaveStep());
        const QString path = m_dir.filePath(QStringLiteral("log/2024-12-21.txt"));
        QCOMPARE(readAll(path), dailyFile({kLine1, kLine2, kLine3}));
        QVERIFY(statistics.pendingText().isEmpty());

        statistics.addSample(kLine1);
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(path), dailyFile({kLine1, kLine2, kLine3, kLine1}));
    }

    void writesWindows1251()
    {
        TestClock clock;
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(5);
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
        QCOMPARE(statistics.saveTimer().interval(), 2 * 60000);
        statistics.setSaveInterval(0);
        QVERIFY(!statistics.saveTimer().isActive());
    }

    void exitSaveCreatesAnEmptyFileAndLeavesAnExistingOneAlone()
    {
        TestClock clock(QDateTime(QDate(2024, 12, 21), QTime(12, 0)));
        DailyStatistics statistics(m_dir.path(), clock);
        QVERIFY(statistics.runSaveStep());
        QVERIFY(QFile::exists(statistics.todaysFilePath()));
        QCOMPARE(readAll(statistics.todaysFilePath()), QByteArray());

        QFile file(statistics.todaysFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier");
        file.close();
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), QByteArray("earlier"));
    }

    void usesTheDateOfTheSaveNotOfTheSamples()
    {
        TestClock clock(QDateTime(QDate(2024, 12, 21), QTime(23, 59)));
        DailyStatistics statistics(m_dir.path(), clock);
        statistics.setSaveInterval(1);
        statistics.addSample(kLine1);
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
        QTest::newRow("log is a file") << QStringLiteral("log") << false;
        QTest::newRow("today's file is a folder") << QStringLiteral("log/2024-12-21.txt") << true;
    }

    void failedSaveKeepsTheBufferForTheNextOne()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, blockerIsFolder);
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
        QCOMPARE(statistics.pendingText(), QStringLiteral("\r\n") + kLine1);

        statistics.addSample(kLine2);
        if (blockerIsFolder)
            QVERIFY(QDir(blockerPath).removeRecursively());
        else
            QVERIFY(QFile::remove(blockerPath));
        QVERIFY(statistics.runSaveStep());
        QCOMPARE(readAll(statistics.todaysFilePath()), dailyFile({kLine1, kLine2}));
    }

    void readOnlyFolderKeepsTheBuffer()
    {
        const QString log = m_dir.filePath(QStringLiteral("log"));
        QVERIFY(QDir().mkpath(log));
        QFile::setPermissions(log, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(log + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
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
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestDailyStatistics)
#include "tst_dailystatistics.moc"
