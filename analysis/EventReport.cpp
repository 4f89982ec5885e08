#include "analysis/EventReport.h"

#include "analysis/EventReportRun.h"
#include "intake/SampleLog.h"

namespace EventReport {

QStringList run(const SampleLog& log, Report report)
{
    return run(log, QList<Report>{report}).first();
}

QList<QStringList> run(const SampleLog& log, const QList<Report>& reports)
{
    EventReportRun run(reports);
    const qsizetype count = log.lineCount();
    QString text;
    for (qsizetype i = 0; i < count; ++i) {
        // A record gives its outputs and fields from its numbers, the fields only for a line
        // that writes. An empty line is skipped without making a text of it.
        if (const std::optional<quint8> outputs = log.recordOutputs(i))
            run.addLine(*outputs, [&] { return *log.recordFields(i, text); });
        else if (log.lineSize(i) > 0)
            run.addLine(log.lineStart(i, EventReportRun::kReadPrefix));
    }
    return run.result();
}

} // namespace EventReport
