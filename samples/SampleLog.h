#pragma once

#include "samples/SampleLines.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

/// The log of sample lines ("statistics"): weeks of one line a second, plus whatever the user
/// types, kept as SampleLines keeps them (a sample line the program wrote as a record of 16
/// bytes, any other as its text; no object per line). Lines are numbered from 0. Every change
/// of the text sets the modified mark.
class SampleLog : public QObject {
    Q_OBJECT

public:
    explicit SampleLog(QObject* parent = nullptr);

    /// Number of lines; an empty log has none.
    qsizetype lineCount() const { return m_lines.size(); }

    /// The line at index, without its break; an index outside the log reads as the empty line.
    /// Constant time.
    QString line(qsizetype index) const;

    /// The first maxSize characters of the line at index (all of a shorter line), without
    /// copying the rest: for views of lines of megabytes. Constant time in the line's length.
    QString lineStart(qsizetype index, qsizetype maxSize) const;

    /// The line at index as a view of buffer, which takes its characters; an index outside the
    /// log reads as the empty line. Reusing one buffer for many lines allocates nothing once
    /// it is large enough, which is what the chart needs to read thousands of lines a sample.
    QStringView lineView(qsizetype index, QString& buffer) const;

    /// Number of characters of the line at index; 0 outside the log. Constant time.
    qsizetype lineSize(qsizetype index) const;

    /// SampleLines::longestLine: the first of count lines from first whose size, capped at cap,
    /// is the largest; -1 when there is none.
    qsizetype longestLine(qsizetype first, qsizetype count, qsizetype cap) const
    {
        return m_lines.longestLine(first, count, cap);
    }

    /// What the chart draws of the line at index: chartValues(line(index)) for a line of up to
    /// SampleLines::kFieldPrefix characters, read from the record's numbers where it has one;
    /// nothing for an empty line.
    std::optional<ChartValues> chartValues(qsizetype index) const
    {
        return m_lines.chartValues(index);
    }

    /// SampleLines::recordOutputs: the outputs of a line kept as a record, without its text;
    /// nothing for any other line.
    std::optional<quint8> recordOutputs(qsizetype index) const
    {
        return m_lines.recordOutputs(index);
    }

    /// SampleLines::recordFields: the fields of a line kept as a record as the readers give
    /// them, as views of buffer; nothing for any other line.
    std::optional<SampleFieldTexts> recordFields(qsizetype index, QString& buffer) const
    {
        return m_lines.recordFields(index, buffer);
    }

    /// Appends one line (it must not hold a line break). Constant time.
    void appendLine(QStringView line);

    /// Removes every line; the user emptied the log (logCleared, not logReset).
    void clear();

    /// Replaces the whole log by a text split at CR LF, CR or LF. A break at the end of the text
    /// gives no empty last line; a break at its start gives an empty first line; an empty text
    /// gives an empty log.
    void replaceAll(QStringView text);

    /// The same for Windows-1251 bytes, decoded line by line.
    void replaceAllFromCp1251(QByteArrayView bytes);

    /// Replaces the whole log by lines built elsewhere (an open reads them on its own thread).
    void adoptLines(SampleLines&& lines);

    /// Replaces count lines from first by lines (none removes them, count 0 inserts before
    /// first). Needs 0 <= first <= lineCount() and 0 <= count <= lineCount() - first.
    /// Linear in the lines after first.
    void replaceLines(qsizetype first, qsizetype count, const QStringList& lines);

    /// Whether the text changed since the mark was last cleared.
    bool isModified() const { return m_modified; }

    /// Sets or clears the modified mark (cleared after the log is saved or opened).
    void setModified(bool modified);

Q_SIGNALS:
    /// count lines were appended from index first.
    void linesAppended(qsizetype first, qsizetype count);

    /// removedCount lines from first were replaced by insertedCount lines.
    void linesReplaced(qsizetype first, qsizetype removedCount, qsizetype insertedCount);

    /// The whole log was replaced (opened, pasted over).
    void logReset();

    /// The user emptied the log.
    void logCleared();

    /// The modified mark was set or cleared.
    void modifiedChanged(bool modified);

private:
    void reset(SampleLines&& lines);

    SampleLines m_lines;
    bool m_modified = false;
};
