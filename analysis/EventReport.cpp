#include "analysis/EventReport.h"

#include "analysis/EventReportRun.h"
#include "samples/SampleLog.h"

namespace EventReport {

SampleLines run(const SampleLog& log, Report report)
{
    return std::move(run(log, QList<Report>{report}).front());
}

std::vector<SampleLines> run(const SampleLog& log, const QList<Report>& reports)
{
    std::vector<SampleLines> lines(size_t(reports.size()));
    EventReportRun run(reports, [&lines](qsizetype report, QStringView line) {
        lines[size_t(report)].append(line);
    });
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
    return lines;
}

} // namespace EventReport
