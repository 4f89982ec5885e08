#pragma once

#include "analysis/Report.h"
#include "samples/SampleLines.h"

#include <QList>

#include <vector>

class SampleLog;

/// The output event reports over the sample log, as EventReportRun writes them, from its
/// first line to its last; the line count is taken once, at the start.
namespace EventReport {

/// The report's lines: the header, then the event lines.
SampleLines run(const SampleLog& log, Report report);

/// Several reports from one reading of the log, in the order asked; each the same lines as
/// run() gives for it.
std::vector<SampleLines> run(const SampleLog& log, const QList<Report>& reports);

} // namespace EventReport
