#pragma once

#include <QString>
#include <QStringList>

/// Line breaks of the program's text files: CR LF on writing; CR LF, CR or LF on reading.
namespace TextLines {

inline constexpr QStringView kCrLf = u"\r\n";

/// Calls take with a view of every line of text (a QStringView or a QByteArrayView), split at
/// CR LF, CR or LF. A text ending in a break gives no empty last line.
template <typename Text, typename Take> void forEachLine(Text text, Take take)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        take(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        take(text.sliced(start));
}

/// Splits text at CR LF, CR or LF. A text ending in a break gives no empty last line;
/// an empty text gives no lines.
QStringList split(QStringView text);

/// Joins lines, each followed by CR LF.
QString joinWithCrLf(const QStringList& lines);

} // namespace TextLines
