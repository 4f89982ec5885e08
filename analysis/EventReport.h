#pragma once

#include "analysis/Report.h"

#include <QList>
#include <QStringList>

class SampleLog;

/// The output event reports over the sample log, as EventReportRun writes them, from its
/// first line to its last; the line count is taken once, at the start.
namespace EventReport {

/// The report's lines: the header, then the event lines.
QStringList run(const SampleLog& log, Report report);

/// Several reports from one reading of the log, in the order asked; each the same lines as
/// run() gives for it.
QList<QStringList> run(const SampleLog& log, const QList<Report>& reports);

} // namespace EventReport
