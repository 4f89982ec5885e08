/*
 * Copies forEachLine's views into strings that outlive the text; joining one empty line gives a
 * lone CR LF, joining none an empty text.
 */
#include "base/TextLines.h"

namespace TextLines {

QStringList split(QStringView text)
{
    QStringList lines;
    forEachLine(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

QString joinWithCrLf(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += kCrLf;
    }
    return text;
}

} // namespace TextLines
