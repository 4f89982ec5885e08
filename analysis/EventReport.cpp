#include "analysis/EventReport.h"

#include "intake/SampleLineReaders.h"
#include "intake/SampleLog.h"

namespace EventReport {

namespace {

struct Run {
    const ReportColumns& columns;
    QStringList lines;
    QStringView lastWord;
    bool onBefore = false;
};

// The word of a line for one report, or an empty view when the line has none.
QStringView eventWord(Run& run, QStringView outs)
{
    for (const auto& [output, word] : run.columns.onWords) {
        if (Outputs::isOn(outs, output)) {
            run.onBefore = true;
            return word;
        }
    }
    const bool wasOn = run.onBefore;
    run.onBefore = false;
    return wasOn ? Reports::kOffWord : QStringView();
}

QString suffix(ReportSuffix kind, QStringView line)
{
    switch (kind) {
    case ReportSuffix::None:
        return {};
    case ReportSuffix::Temperatures:
        return QStringLiteral("  T1=") + get_T1(line) + QStringLiteral(" T2=") + get_T2(line);
    case ReportSuffix::Humidity:
        return QStringLiteral("  ") + get_HM(line) + u'%';
    }
    return {};
}

} // namespace

QStringList run(const SampleLog& log, Report report)
{
    return run(log, QList<Report>{report}).first();
}

QList<QStringList> run(const SampleLog& log, const QList<Report>& reports)
{
    std::vector<Run> runs;
    runs.reserve(size_t(reports.size()));
    for (Report report : reports) {
        runs.push_back({Reports::columns(report), {}, {}, false});
        runs.back().lines.append(runs.back().columns.header);
    }

    const qsizetype count = log.lineCount();
    for (qsizetype i = 0; i < count; ++i) {
        if (log.lineSize(i) == 0)
            continue;
        const QString line = log.line(i);
        const QString outs = get_outs(line);
        // Date and time are read only for a line that writes, once for all the reports.
        QString dateAndTime;
        for (Run& run : runs) {
            const QStringView word = eventWord(run, outs);
            if (word.isEmpty() || word == run.lastWord)
                continue;
            run.lastWord = word;
            if (dateAndTime.isEmpty())
                dateAndTime =
                    get_date(line) + QStringLiteral("  ") + get_time(line) + QStringLiteral("    ");
            run.lines.append(dateAndTime + word.toString() + suffix(run.columns.suffix, line));
        }
    }

    QList<QStringList> result;
    result.reserve(qsizetype(runs.size()));
    for (Run& run : runs)
        result.append(std::move(run.lines));
    return result;
}

} // namespace EventReport
