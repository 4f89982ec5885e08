#pragma once

#include "overview/IncubationOverview.h"

#include <QDate>
#include <QDateTime>
#include <QString>

/// Reads the daily statistics files of a period into an overview of it.
namespace OverviewReader {

/// The longest period read: a quarter of a year, a few megabytes of minutes.
inline constexpr int kMaxDays = 93;

/// The name of a day's file in the log folder: yyyy-mm-dd.txt.
QString fileName(QDate day);

/// Reads the daily files of the days first to last in `logFolder`, and the file of the day
/// after, which holds the last minutes of the period when they were saved after midnight.
/// Each sample line counts for the date and time it carries, whatever file holds it; lines of
/// other days are counted and left out. One task per file, on every core; blocks until all
/// are read. Gaps are looked for up to `now` at the latest. A last day before the first gives
/// an overview of the first day alone; a period longer than kMaxDays is cut to that.
IncubationOverview read(const QString& logFolder, QDate first, QDate last, const QDateTime& now);

} // namespace OverviewReader
