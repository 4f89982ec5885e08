#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class SampleLog;
struct SampleRecord;

/// The sample log as CSV for a spreadsheet in a Russian locale: UTF-8 with a byte-order mark,
/// ";" between fields, a decimal comma, CR LF after every line. The first line names the
/// columns ("Дата и время;T1;T2;T3;HM;" and the eight outputs' names); each sample line gives
/// one row: its date and time as yyyy-mm-dd hh:mm:ss, T1, T2, T3, HM and the outputs as 0 or 1.
namespace CsvExport {

/// What one export wrote and what it left out.
struct Counts {
    qsizetype rows = 0;
    /// Lines that are not sample lines. Blank lines carry nothing and are not counted.
    qsizetype leftOut = 0;
};

/// The byte-order mark and the line of column names.
QByteArray header();

/// Appends the row of one sample.
void appendRow(QByteArray& out, const SampleRecord& record);

/// Appends the row of a sample line and counts it as a row; counts any other line, blank
/// ones aside, as left out. The bytes of a line are those of a Windows-1251 file.
void appendLine(QByteArray& out, QStringView line, Counts& counts);
void appendLine(QByteArray& out, QByteArrayView line, Counts& counts);

/// Writes the header and a row for every sample line of the log to the device. A failure
/// carries the device's error message.
Result write(const SampleLog& log, QIODevice& device, Counts& counts);

/// The same into a file, which is replaced only once all of it is written.
Result save(const SampleLog& log, const QString& path, Counts& counts);

} // namespace CsvExport
