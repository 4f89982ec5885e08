#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

/// incubator-report's standard output: lines in UTF-8, gathered and written kPiece bytes at a
/// time, so a report of millions of lines costs one write for about a thousand of them.
///
/// With maskControls (the output is a terminal), every control character of a line, C0 but the
/// tab, DEL and C1, is written as "?": a file's bytes reach a terminal as text, never as its
/// commands (a title set, the screen cleared). Without it the lines go unchanged.
class ReportOutput {
public:
    static constexpr qsizetype kPiece = 64 * 1024;

    explicit ReportOutput(bool maskControls);

    /// Whether standard output is a terminal.
    static bool isTerminal();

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

    bool m_maskControls;
    QStringEncoder m_utf8;
    QByteArray m_gathered;
    /// The line being masked; a line without controls is not copied.
    QString m_masked;
    bool m_failed = false;
};
