/*
 * Holds a log's lines back to back in one byte array, beside a width flag for each line and a list
 * of start offsets with one entry more than there are lines, the last being the total size.
 * Reading a line takes two neighbouring offsets and copies or widens the bytes between them. The
 * editing methods bring all three arrays into step first, then emit their signal and mark the log
 * as modified last, so directly connected receivers already see the new lines.
 */
#include "intake/SampleLog.h"

#include "base/CodePage1251.h"
#include "base/TextLines.h"

#include <algorithm>
#include <cstring>

namespace {

/// Adds line to bytes, one byte a character when it fits Latin-1; tells whether it did not.
bool store(QStringView line, std::vector<char>& bytes)
{
    // One character above 0xFF makes the whole line wide: "37,5°C" takes 6 bytes, and so does a
    // Cyrillic word of three letters.
    const bool wide =
        !std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const size_t start = bytes.size();
    bytes.resize(start + size_t(line.size()) * (wide ? 2 : 1));
    char* out = bytes.data() + start;
    if (wide) {
        std::memcpy(out, line.utf16(), size_t(line.size()) * 2);
    } else {
        for (QChar c : line)
            *out++ = char(c.unicode());
    }
    return wide;
}

/// Replaces removed elements of v at pos by the range [from, to), moving the tail only once.
template <typename Vector, typename Iterator>
void splice(Vector& v, qsizetype pos, qsizetype removed, Iterator from, Iterator to)
{
    const qsizetype inserted = qsizetype(std::distance(from, to));
    const auto at = v.begin() + pos;
    // Only the difference in length is inserted or erased: 1 element replaced by 3 gets two
    // placeholders, then the copy overwrites all three. Inserting may reallocate, so the copy asks
    // for begin() again.
    if (inserted > removed)
        v.insert(at + removed, size_t(inserted - removed), typename Vector::value_type{});
    else
        v.erase(at + inserted, at + removed);
    std::copy(from, to, v.begin() + pos);
}

} // namespace

SampleLog::SampleLog(QObject* parent)
    : QObject(parent)
{}

QString SampleLog::line(qsizetype index) const
{
    return lineStart(index, lineSize(index));
}

QString SampleLog::lineStart(qsizetype index, qsizetype maxSize) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const char* begin = m_bytes.data() + m_starts[size_t(index)];
    const qsizetype size = qBound<qsizetype>(0, maxSize, lineSize(index));
    if (!m_wide[size_t(index)])
        return QString::fromLatin1(begin, size);
    QString text(size, Qt::Uninitialized);
    // A wide line may start at an odd byte, after a Latin-1 line of odd length, so its UTF-16 is
    // copied out and not read in place.
    std::memcpy(text.data(), begin, size_t(size) * 2);
    return text;
}

// The view points into buffer and holds only until that changes; an empty line or an index out of
// range gives a null view and leaves buffer alone.
QStringView SampleLog::lineView(qsizetype index, QString& buffer) const
{
    const qsizetype size = lineSize(index);
    if (size == 0)
        return {};
    const char* begin = m_bytes.data() + m_starts[size_t(index)];
    if (m_wide[size_t(index)]) {
        buffer.resize(size);
        std::memcpy(buffer.data(), begin, size_t(size) * 2);
    } else {
        // Assigning Latin-1 keeps the buffer's capacity and widens with SIMD.
        buffer = QLatin1StringView(begin, size);
    }
    return buffer;
}

qsizetype SampleLog::lineSize(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return 0;
    const qsizetype bytes = m_starts[size_t(index) + 1] - m_starts[size_t(index)];
    return m_wide[size_t(index)] ? bytes / 2 : bytes;
}

void SampleLog::appendLine(QStringView line)
{
    appendStored(line);
    Q_EMIT linesAppended(lineCount() - 1, 1);
    setModified(true);
}

void SampleLog::clear()
{
    if (lineCount() == 0)
        return;
    clearStore();
    Q_EMIT logCleared();
    setModified(true);
}

void SampleLog::replaceAll(QStringView text)
{
    const bool wasEmpty = lineCount() == 0;
    clearStore();
    m_bytes.reserve(size_t(text.size()));
    TextLines::forEachLine(text, [this](QStringView line) { appendStored(line); });
    Q_EMIT logReset();
    // A log that was empty and stays empty emits the reset but does not become modified.
    if (!wasEmpty || lineCount() > 0)
        setModified(true);
}

void SampleLog::replaceAllFromCp1251(QByteArrayView bytes)
{
    const bool wasEmpty = lineCount() == 0;
    clearStore();
    m_bytes.reserve(size_t(bytes.size()));
    TextLines::forEachLine(bytes, [this](QByteArrayView line) {
        // ASCII is the same in both code pages, and the sample lines are all ASCII.
        if (std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; })) {
            m_bytes.insert(m_bytes.end(), line.begin(), line.end());
            m_starts.push_back(qsizetype(m_bytes.size()));
            m_wide.push_back(false);
        } else {
            appendStored(CodePage1251::decode(line));
        }
    });
    Q_EMIT logReset();
    if (!wasEmpty || lineCount() > 0)
        setModified(true);
}

void SampleLog::replaceLines(qsizetype first, qsizetype count, const QStringList& lines)
{
    Q_ASSERT(first >= 0 && first <= lineCount());
    Q_ASSERT(count >= 0 && count <= lineCount() - first);
    if (count == 0 && lines.isEmpty())
        return;

    std::vector<char> bytes;
    std::vector<qsizetype> starts;
    std::vector<bool> wide;
    // With first equal to lineCount() this is the closing offset, so the lines are appended.
    const qsizetype byteBegin = m_starts[size_t(first)];
    for (const QString& line : lines) {
        starts.push_back(byteBegin + qsizetype(bytes.size()));
        wide.push_back(store(line, bytes));
    }
    const qsizetype removedBytes = m_starts[size_t(first + count)] - byteBegin;
    const qsizetype delta = qsizetype(bytes.size()) - removedBytes;

    splice(m_bytes, byteBegin, removedBytes, bytes.begin(), bytes.end());
    splice(m_starts, first, count, starts.begin(), starts.end());
    for (auto it = m_starts.begin() + first + lines.size(); it != m_starts.end(); ++it)
        *it += delta;
    splice(m_wide, first, count, wide.begin(), wide.end());

    Q_EMIT linesReplaced(first, count, lines.size());
    setModified(true);
}

void SampleLog::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

void SampleLog::appendStored(QStringView line)
{
    m_wide.push_back(store(line, m_bytes));
    // The end of this line is also the start of the next, so it is taken after the bytes are
    // stored.
    m_starts.push_back(qsizetype(m_bytes.size()));
}

void SampleLog::clearStore()
{
    m_bytes = {};
    // The single 0 is the closing offset of an empty log; the first line appended starts there.
    m_starts = {0};
    m_wide = {};
}
