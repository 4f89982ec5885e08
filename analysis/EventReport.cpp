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
    for (qsizetype i = 0; i < count; ++i) {
        // An empty line is skipped without making a text of it.
        if (log.lineSize(i) > 0)
            run.addLine(log.lineStart(i, EventReportRun::kReadPrefix));
    }
    return run.result();
}

} // namespace EventReport
