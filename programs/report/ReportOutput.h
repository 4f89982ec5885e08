#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringEncoder>
#include <QStringView>

/// incubator-report's standard output: lines in UTF-8, gathered and written kPiece bytes at a
/// time, so a report of millions of lines costs a write a thousand of them.
class ReportOutput {
public:
    static constexpr qsizetype kPiece = 64 * 1024;

    ReportOutput();

    /// Writes line and a line break.
    void line(QStringView line);

    /// Writes bytes as they are: what encode() made earlier.
    void bytes(QByteArrayView bytes);

    /// Appends to out what line() writes for line.
    void encode(QByteArray& out, QStringView line);

    /// Writes what is gathered; false when the output has refused any of the bytes.
    bool finish();

private:
    void writeIfFull();
    void writeGathered();

    QStringEncoder m_utf8;
    QByteArray m_gathered;
    bool m_failed = false;
};
