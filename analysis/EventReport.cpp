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
    QString outputs;
    for (qsizetype i = 0; i < count; ++i) {
        // A record gives its outputs without its text; the text is made for the lines that
        // write. An empty line is skipped without making a text of it.
        if (const std::optional<QStringView> outs = log.recordOutputs(i, outputs))
            run.addLine(*outs, [&] { return log.lineStart(i, EventReportRun::kReadPrefix); });
        else if (log.lineSize(i) > 0)
            run.addLine(log.lineStart(i, EventReportRun::kReadPrefix));
    }
    return run.result();
}

} // namespace EventReport
