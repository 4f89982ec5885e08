#pragma once

#include <QString>
#include <QStringView>

class SampleLog;

/// One field of every line of the log, for the clipboard.
namespace ColumnCopy {

/// The reader's text of every line, each followed by CR LF, the last one too; every line gives
/// one line of text, whatever the reader makes of it.
QString text(const SampleLog& log, QString (*reader)(QStringView));

} // namespace ColumnCopy
