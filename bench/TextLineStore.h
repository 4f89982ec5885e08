#pragma once

// The sample log's store as it was before sample lines became records: every line as its text,
// back to back in one byte store that doubles as it grows, with an index of line starts. Kept
// here only as the anchor the benchmarks compare the log with in the same run.
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <vector>

class TextLineStore {
public:
    qsizetype lineCount() const { return qsizetype(m_wide.size()); }

    void appendLine(QStringView line)
    {
        const bool wide =
            !std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= 0xFF; });
        const size_t start = m_bytes.size();
        m_bytes.resize(start + size_t(line.size()) * (wide ? 2 : 1));
        char* out = m_bytes.data() + start;
        if (wide) {
            std::memcpy(out, line.utf16(), size_t(line.size()) * 2);
        } else {
            for (QChar c : line)
                *out++ = char(c.unicode());
        }
        m_wide.push_back(wide);
        m_starts.push_back(qsizetype(m_bytes.size()));
    }

    QString line(qsizetype index) const
    {
        const char* begin = m_bytes.data() + m_starts[size_t(index)];
        const qsizetype size = m_starts[size_t(index) + 1] - m_starts[size_t(index)];
        if (!m_wide[size_t(index)])
            return QString::fromLatin1(begin, size);
        QString text(size / 2, Qt::Uninitialized);
        std::memcpy(text.data(), begin, size_t(size));
        return text;
    }

private:
    std::vector<char> m_bytes;
    std::vector<qsizetype> m_starts{0};
    std::vector<bool> m_wide;
};
