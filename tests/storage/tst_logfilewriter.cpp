/*
 * Saves small logs with LogFileWriter::save() and checks both the returned Result and what is then
 * on disk. Successful saves are compared byte by byte or by size. The failing ones provoke a real
 * refusal by the system, through a folder in the file's place or a FileSizeLimit, and check that
 * what stood at the path is still there.
 */
#include "base/CodePage1251.h"
#include "samples/SampleLog.h"
#include "storage/LogFileWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

class TestLogFileWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesEveryLineFollowedByCrLfInWindows1251()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.txt"));
        writeFile(path, "older and longer content that must go entirely");

        SampleLog log;
        log.appendLine(QString());
        log.appendLine(
            QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"));
        log.appendLine(QStringLiteral("проверка"));
        QVERIFY(LogFileWriter::save(log, path).isOk());

        // The empty first line leaves a bare CR LF, and the last line gets its break too, so three
        // lines give three breaks.
        QCOMPARE(readFile(path),
                 "\r\nT1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07\r\n" +
                     CodePage1251::encode(u"проверка") + "\r\n");
    }

    // No lines means no breaks either: the file is created with zero bytes.
    void emptyLogGivesAnEmptyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.txt"));
        SampleLog log;
        QVERIFY(LogFileWriter::save(log, path).isOk());
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void failureGivesTheSystemsMessage()
    {
        QTemporaryDir dir;
        SampleLog log;
        log.appendLine(QStringLiteral("line"));
        // A folder stands where the file should go: refused for every user, root included.
        const QString path = dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(path));
        const Result saved = LogFileWriter::save(log, path);
        QVERIFY(!saved.isOk());
        QVERIFY(!saved.message().isEmpty());
        QVERIFY(QFileInfo(path).isDir());
    }

    // A disk that fills during the save: the save fails with the system's reason, and the file
    // that was there keeps what it held.
    void fullDiskFailsTheSaveWithItsReason()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.txt"));
        writeFile(path, "earlier");
        SampleLog log;
        for (int i = 0; i < 3; ++i)
            log.appendLine(
                QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"));
        // The lambda confines the limit to the save: it is lifted before the checks below read
        // files or print. Each line takes 66 bytes with its break, so the three need 198 and pass
        // the limit of 100 during the second.
        const Result saved = [&] {
            const FileSizeLimit limit{100};
            return LogFileWriter::save(log, path);
        }();
        QVERIFY(!saved.isOk());
        // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG, and that reason must
        // reach the message unchanged.
        QCOMPARE(saved.message(), qt_error_string(EFBIG));
        QCOMPARE(readFile(path), QByteArray("earlier"));
    }
};

QTEST_GUILESS_MAIN(TestLogFileWriter)
#include "tst_logfilewriter.moc"
