/*
 * Checks the CSV export of a sample log: its header, the row made from each sample line, the lines
 * it leaves out, and what a failed save reports. Most tests go through one helper that fills a log
 * and exports it to memory, so the exact bytes can be compared. The last two call the save to a
 * real path in a temporary folder, since only there can the file system refuse it.
 */
#include "intake/Outputs.h"
#include "samples/SampleLog.h"
#include "storage/CsvExport.h"
#include "tests/support/FileSizeLimit.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {

// A failed write gives an empty array, which the callers' checks on the content then reject.
QByteArray exported(const QStringList& lines, CsvExport::Counts& counts)
{
    SampleLog log;
    for (const QString& line : lines)
        log.appendLine(line);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!CsvExport::write(log, buffer, counts))
        return {};
    return buffer.data();
}

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheMarkAndTheColumnNames()
    {
        CsvExport::Counts counts;
        const QByteArray csv = exported({}, counts);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QVERIFY(csv.endsWith("\r\n"));
        // The three bytes of the mark and the closing CR LF are cut off first, or the last name
        // would carry the line break and not match.
        const QStringList columns =
            QString::fromUtf8(csv.mid(3).chopped(2)).split(u';', Qt::KeepEmptyParts);
        // Date and time, three temperatures and HM make 5, the eight outputs the other 8.
        QCOMPARE(columns.size(), 13);
        QCOMPARE(columns.mid(0, 5),
                 QStringList({u"Дата и время"_qs, u"T1"_qs, u"T2"_qs, u"T3"_qs, u"HM"_qs}));
        QCOMPARE(columns[5], u"Звуковая сигнализация"_qs);
        QCOMPARE(columns[6], u"Включение вывода НАГРЕВ"_qs);
        QCOMPARE(columns[12], u"Включение вывода аварийного реле"_qs);
        QCOMPARE(counts.rows, 0);
    }

    void writesOneRowPerSampleLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("row");
        // Each OUT position becomes its own 0 or 1: _2__5___ has digits at places 2 and 5, hence
        // 0;1;0;0;1;0;0;0.
        QTest::newRow("ordinary")
            << "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"
            << QByteArray("2024-12-21 09:05:07;37,5;36,8;29,6;54;0;1;0;0;1;0;0;0");
        QTest::newRow("leading zero, all on, below the table")
            << "T1=05,0  T2=00,0  T3=100,4  HM=-1  OUT=12345678  01.01.25 23:59:59"
            << QByteArray("2025-01-01 23:59:59;5,0;0,0;100,4;-1;1;1;1;1;1;1;1;1");
        QTest::newRow("written with a point")
            << "T1=37.5  T2=36.8  T3=29.6  HM=100  OUT=________  21.12.24 0:00:00"
            << QByteArray("2024-12-21 00:00:00;37,5;36,8;29,6;100;0;0;0;0;0;0;0;0");
    }
    void writesOneRowPerSampleLine()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, row);
        CsvExport::Counts counts;
        const QByteArray csv = exported({line}, counts);
        // Comparing the whole output also shows that nothing follows the row.
        QCOMPARE(csv, CsvExport::header() + row + "\r\n");
        QCOMPARE(counts.rows, 1);
        QCOMPARE(counts.leftOut, 0);
    }

    void leavesOutAndCountsOtherLines()
    {
        CsvExport::Counts counts;
        const QByteArray csv = exported(
            {QString(), u"T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"_qs,
             u"долил воду"_qs, u"   "_qs,
             u"T1=37,6  T2=36,8  T3=29,6  HM=54  OUT=________  21.12.24 9:05:08"_qs,
             u"T1=37,6  T2=36,8"_qs},
            counts);
        QCOMPARE(counts.rows, 2);
        // The note and the line cut off after T2 count; the empty line and the one of spaces do
        // not. So six lines give 2 rows and 2 left out.
        QCOMPARE(counts.leftOut, 2);
        QCOMPARE(csv.count("\r\n"), 3);
        QVERIFY(!csv.contains(QString(u"долил"_qs).toUtf8()));
    }

    void savesToAFileAndReportsARefusedOne()
    {
        QTemporaryDir dir;
        SampleLog log;
        log.appendLine(u"T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");
        CsvExport::Counts counts;
        const QString path = dir.filePath(QStringLiteral("export.csv"));
        QVERIFY(CsvExport::save(log, path, counts).isOk());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("0;1;0;0;1;0;0;0\r\n"));

        // The save is expected to fail here because the folders on the path do not exist.
        const Result refused =
            CsvExport::save(log, dir.filePath(QStringLiteral("no/such/folder/export.csv")), counts);
        QVERIFY(!refused);
        QVERIFY(!refused.message().isEmpty());
    }

    // A disk that fills during the export: refused with the system's reason, not taken for a
    // whole file.
    void fullDiskFailsTheExportWithItsReason()
    {
        QTemporaryDir dir;
        SampleLog log;
        for (int i = 0; i < 3; ++i)
            log.appendLine(u"T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");
        CsvExport::Counts counts;
        const QString path = dir.filePath(QStringLiteral("export.csv"));
        const Result saved = [&] {
            // The header alone is longer than 100 bytes in UTF-8, as Cyrillic letters take two
            // each. The limit lasts only for this lambda, so the checks below run without it.
            const FileSizeLimit limit{100};
            return CsvExport::save(log, path, counts);
        }();
        QVERIFY(!saved);
        // A write past the process's file size limit fails with EFBIG, not with ENOSPC as on a
        // full disk.
        QCOMPARE(saved.message(), qt_error_string(EFBIG));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_APPLESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
