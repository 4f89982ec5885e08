/*
 * Puts signals and a modified mark around one SampleLines. Reads pass straight through; an edit
 * changes the lines first, then emits its signal, then sets the mark, so directly connected slots
 * already read the new lines. Whole-log replacements build their lines apart and meet in reset.
 */
#include "samples/SampleLog.h"

#include "base/ByteLineFeed.h"
#include "base/TextLines.h"

SampleLog::SampleLog(QObject* parent)
    : QObject(parent)
{}

QString SampleLog::line(qsizetype index) const
{
    return m_lines.line(index);
}

QString SampleLog::lineStart(qsizetype index, qsizetype maxSize) const
{
    return m_lines.lineStart(index, maxSize);
}

QStringView SampleLog::lineView(qsizetype index, QString& buffer) const
{
    return m_lines.lineView(index, buffer);
}

qsizetype SampleLog::lineSize(qsizetype index) const
{
    return m_lines.lineSize(index);
}

void SampleLog::appendLine(QStringView line)
{
    m_lines.append(line);
    // Counted after the append: the first line of an empty log gives (0, 1).
    Q_EMIT linesAppended(lineCount() - 1, 1);
    setModified(true);
}

void SampleLog::clear()
{
    if (lineCount() == 0)
        return;
    m_lines = SampleLines();
    Q_EMIT logCleared();
    setModified(true);
}

void SampleLog::replaceAll(QStringView text)
{
    SampleLines lines;
    TextLines::forEachLine(text, [&lines](QStringView line) { lines.append(line); });
    reset(std::move(lines));
}

void SampleLog::replaceAllFromCp1251(QByteArrayView bytes)
{
    SampleLines lines;
    ByteLineFeed feed = lines.feed();
    feed.add(bytes);
    // The feed writes into lines, so it must finish before they are moved out.
    feed.finish();
    reset(std::move(lines));
}

void SampleLog::adoptLines(SampleLines&& lines)
{
    reset(std::move(lines));
}

void SampleLog::replaceLines(qsizetype first, qsizetype count, const QStringList& lines)
{
    Q_ASSERT(first >= 0 && first <= lineCount());
    Q_ASSERT(count >= 0 && count <= lineCount() - first);
    if (count == 0 && lines.isEmpty())
        return;
    m_lines.replace(first, count, lines);
    Q_EMIT linesReplaced(first, count, lines.size());
    setModified(true);
}

void SampleLog::setModified(bool modified)
{
    // A run of appends emits modifiedChanged once, not per line.
    if (m_modified == modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

void SampleLog::reset(SampleLines&& lines)
{
    // Read before the move, which overwrites the old count. Empty replaced by empty still emits
    // logReset but leaves the mark alone.
    const bool wasEmpty = lineCount() == 0;
    m_lines = std::move(lines);
    Q_EMIT logReset();
    if (!wasEmpty || lineCount() > 0)
        setModified(true);
}
