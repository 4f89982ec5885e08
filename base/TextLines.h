#pragma once

#include <QString>
#include <QStringList>

/// Line breaks of the program's text files: CR LF on writing; CR LF, CR or LF on reading.
namespace TextLines {

inline constexpr QStringView kCrLf = u"\r\n";

/// Splits text at CR LF, CR or LF. A text ending in a break gives no empty last line;
/// an empty text gives no lines.
QStringList split(QStringView text);

/// Joins lines, each followed by CR LF.
QString joinWithCrLf(const QStringList& lines);

} // namespace TextLines
