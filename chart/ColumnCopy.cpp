/*
 * Joins the reader's result for each log line into one string, passing the same buffer to every
 * lineView() call.
 */
#include "chart/ColumnCopy.h"

#include "samples/SampleLog.h"

namespace ColumnCopy {

QString text(const SampleLog& log, QString (*reader)(QStringView))
{
    QString text;
    QString buffer;
    for (qsizetype i = 0; i < log.lineCount(); ++i) {
        text += reader(log.lineView(i, buffer));
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace ColumnCopy
