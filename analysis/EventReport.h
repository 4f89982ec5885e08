#pragma once

#include "analysis/Report.h"

#include <QList>
#include <QStringList>

class SampleLog;

/// The output event reports: when a watched output (for the tray report, either of two) went
/// on and off, one line per change, over the sample log from its first line to its last.
///
/// The log's line count is taken once, at the start. An empty line is skipped and leaves the
/// run as it was. Every other line is read with the field readers, whatever it holds: a line
/// that is not a sample line gives what the readers find in it, and an outputs field too short
/// for a watched position reads as off there. A line whose watched state is on gives the
/// first on word of the report's watched outputs; an off line after an on line gives
/// "_Выключение"; off lines before the first on line and after an off word give nothing. A
/// line's word is written only when it differs from the last word written, as
/// date, two blanks, time, four blanks, the word and the report's suffix. Nothing closes a
/// run still on at the end.
namespace EventReport {

/// The report's lines: the header, then the event lines.
QStringList run(const SampleLog& log, Report report);

/// Several reports from one reading of the log, in the order asked; each the same lines as
/// run() gives for it.
QList<QStringList> run(const SampleLog& log, const QList<Report>& reports);

} // namespace EventReport
