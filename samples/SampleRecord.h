#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QStringView>

#include <optional>

/// The values of one sample line, for readers that need all of them at once and must tell a
/// sample line from any other text of the log (the CSV export, the incubation overview).
struct SampleRecord {
    /// Tenths of a degree.
    int t1 = 0;
    int t2 = 0;
    int t3 = 0;
    /// Percent; -1 outside the humidity table.
    int hm = -1;
    /// Bit k-1 set while output k is on.
    quint8 outputs = 0;
    QDate date;
    /// Seconds since midnight of the line's own date.
    int secondOfDay = 0;
};

/// Reads a sample line as the decoder writes it
/// ("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"): the fields in this
/// order, separated by blanks (one or more), blanks allowed at both ends. A temperature is an
/// optional minus, digits, a comma or a point and one digit; the humidity an optional minus and
/// up to three digits; the outputs field eight characters, position k the digit k or "_"; the
/// date dd.mm.yy of the years 2000 to 2099 and the time h:mm:ss, both real. Anything else,
/// the empty line included, is not a sample line and gives nothing.
std::optional<SampleRecord> parseSampleRecord(QByteArrayView line);

/// The same for a line of text; a character beyond ASCII makes it no sample line.
std::optional<SampleRecord> parseSampleRecord(QStringView line);
