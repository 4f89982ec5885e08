#include "storage/CsvExport.h"

#include "base/WriteAll.h"
#include "intake/Outputs.h"
#include "samples/SampleLog.h"
#include "samples/SampleRecord.h"

#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>

namespace {

// Rows are built in a small buffer and appended whole: appending a character at a time to
// the chunk took most of the time of a three-week export.
char* putNumber(char* out, int value, int minDigits)
{
    char digits[12];
    int count = 0;
    unsigned magnitude = unsigned(std::abs(value));
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 || count < minDigits);
    if (value < 0)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// A plain number a spreadsheet reads as such: 375 -> "37,5", 50 -> "5,0", -5 -> "-0,5".
char* putTenths(char* out, int tenths)
{
    if (tenths < 0)
        *out++ = '-';
    out = putNumber(out, std::abs(tenths) / 10, 1);
    *out++ = ',';
    *out++ = char('0' + std::abs(tenths) % 10);
    return out;
}

int code(QChar c)
{
    return c.unicode();
}

int code(char c)
{
    return uchar(c);
}

template <typename Line> void appendAnyLine(QByteArray& out, Line line, CsvExport::Counts& counts)
{
    if (const auto record = parseSampleRecord(line)) {
        CsvExport::appendRow(out, *record);
        ++counts.rows;
        return;
    }
    const bool blank = std::all_of(line.begin(), line.end(), [](auto c) { return code(c) <= 32; });
    counts.leftOut += !blank;
}

} // namespace

namespace CsvExport {

QByteArray header()
{
    QString names = QStringLiteral("Дата и время;T1;T2;T3;HM");
    for (const Output output : Outputs::all)
        names += u';' + Outputs::name(output);
    return "\xEF\xBB\xBF" + names.toUtf8() + "\r\n";
}

void appendRow(QByteArray& out, const SampleRecord& record)
{
    // The longest row: 19 characters of date and time, four numbers of at most 12, the
    // outputs and the separators.
    char row[128];
    char* p = row;
    int year = 0;
    int month = 0;
    int day = 0;
    record.date.getDate(&year, &month, &day);
    p = putNumber(p, year, 4);
    *p++ = '-';
    p = putNumber(p, month, 2);
    *p++ = '-';
    p = putNumber(p, day, 2);
    *p++ = ' ';
    p = putNumber(p, record.secondOfDay / 3600, 2);
    *p++ = ':';
    p = putNumber(p, record.secondOfDay / 60 % 60, 2);
    *p++ = ':';
    p = putNumber(p, record.secondOfDay % 60, 2);
    for (const int tenths : {record.t1, record.t2, record.t3}) {
        *p++ = ';';
        p = putTenths(p, tenths);
    }
    *p++ = ';';
    p = putNumber(p, record.hm, 1);
    for (int k = 0; k < 8; ++k) {
        *p++ = ';';
        *p++ = (record.outputs >> k) & 1 ? '1' : '0';
    }
    *p++ = '\r';
    *p++ = '\n';
    out.append(row, p - row);
}

void appendLine(QByteArray& out, QStringView line, Counts& counts)
{
    appendAnyLine(out, line, counts);
}

void appendLine(QByteArray& out, QByteArrayView line, Counts& counts)
{
    appendAnyLine(out, line, counts);
}

Result write(const SampleLog& log, QIODevice& device, Counts& counts)
{
    counts = {};
    // Weeks of samples: written in pieces, not built whole in memory.
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray chunk = header();
    chunk.reserve(kChunk + 4096);
    for (qsizetype i = 0; i < log.lineCount(); ++i) {
        appendLine(chunk, QStringView(log.line(i)), counts);
        if (chunk.size() >= kChunk) {
            if (writeAll(device, chunk) != chunk.size())
                return Result::failure(device.errorString());
            chunk.resize(0);
        }
    }
    if (writeAll(device, chunk) != chunk.size())
        return Result::failure(device.errorString());
    return Result();
}

Result save(const SampleLog& log, const QString& path, Counts& counts)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // Unbuffered, as LogFileWriter: a full disk is seen at the write it refuses.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Result::failure(file.errorString());
    if (const Result written = write(log, file, counts); !written)
        return written;
    if (!file.commit())
        return Result::failure(file.errorString());
    return Result();
}

} // namespace CsvExport
