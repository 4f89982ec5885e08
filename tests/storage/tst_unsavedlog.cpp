/*
 * Checks how UnsavedLog puts a log into the "log" subfolder under a name made from a time, and how
 * takeUntold() later hands out the paths of such files. write() and takeUntold() are linked by
 * what is on disk, including the note in log/unsaved.list, so each test starts from an emptied
 * folder.
 */
#include "samples/SampleLog.h"
#include "storage/LogFileWriter.h"
#include "storage/UnsavedLog.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime kEnd(QDate(2024, 12, 21), QTime(18, 4, 9));

} // namespace

class TestUnsavedLog : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    SampleLog m_log;

private Q_SLOTS:
    void init()
    {
        // The folder object is shared by the tests of this class, so its content is removed and
        // the same path made again. Otherwise notes from one test would be told in the next.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_log.clear();
        m_log.appendLine(
            QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"));
        m_log.appendLine(QStringLiteral("заметка °"));
    }

    // The same bytes as "Сохранить как..", under a name of its time, and told once.
    void writtenAsSaveAsAndToldOnce()
    {
        QVERIFY(UnsavedLog::write(m_log, m_dir.path(), kEnd));
        // 65 seconds after 18:04:09 is 18:05:14, hence 180514 in the second name and a separate
        // file.
        QVERIFY(UnsavedLog::write(m_log, m_dir.path(), kEnd.addSecs(65)));
        const QString first = m_dir.filePath(QStringLiteral("log/unsaved-2024-12-21-180409.txt"));
        const QString second = m_dir.filePath(QStringLiteral("log/unsaved-2024-12-21-180514.txt"));
        const QString saveAs = m_dir.filePath(QStringLiteral("save-as.txt"));
        QVERIFY(LogFileWriter::save(m_log, saveAs));
        QCOMPARE(readFile(first), readFile(saveAs));
        QCOMPARE(readFile(second), readFile(saveAs));

        // Both paths come back in the order written. Taking them uses up the notes but not the
        // files, as the next two checks show.
        QCOMPARE(UnsavedLog::takeUntold(m_dir.path()), (QStringList{first, second}));
        QCOMPARE(UnsavedLog::takeUntold(m_dir.path()), QStringList());
        QVERIFY(QFile::exists(first));
    }

    void goneOrForeignFilesAreNotTold()
    {
        QVERIFY(UnsavedLog::write(m_log, m_dir.path(), kEnd));
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("log/unsaved-2024-12-21-180409.txt"))));
        QFile note(m_dir.filePath(QStringLiteral("log/unsaved.list")));
        QVERIFY(note.open(QIODevice::Append));
        // Appended, so the entry for the removed file stays in the list beside two names that
        // write() did not produce.
        note.write("../../etc/passwd\n2024-12-21.txt\n");
        note.close();
        // This file exists and is listed, so only its name can keep it from being told.
        writeFile(m_dir.filePath(QStringLiteral("log/2024-12-21.txt")), "x");
        QCOMPARE(UnsavedLog::takeUntold(m_dir.path()), QStringList());
    }

    void refusedWriteNotesNothing()
    {
        // The folder's name taken by a file: refused for every user, root included.
        writeFile(m_dir.filePath(QStringLiteral("log")), "");
        const Result written = UnsavedLog::write(m_log, m_dir.path(), kEnd);
        QVERIFY(!written);
        QVERIFY(!written.message().isEmpty());
        QCOMPARE(UnsavedLog::takeUntold(m_dir.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestUnsavedLog)
#include "tst_unsavedlog.moc"
