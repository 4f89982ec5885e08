#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class SampleLog;

/// The whole log, kept where the program ends without asking whether to save it (periodic
/// saving off, and a SIGTERM or the desktop session ending): written as a save-as file
/// log/unsaved-yyyy-mm-dd-hhmmss.txt in the program's folder, and noted in log/unsaved.list
/// so that the next start tells the user where it is.
namespace UnsavedLog {

/// Writes every line of the log as "Сохранить как.." does to log/unsaved-<now>.txt under
/// folder (creating log, one level) and notes the file for the next start. A failure carries
/// the system's message and notes nothing.
Result write(const SampleLog& log, const QString& folder, const QDateTime& now);

/// The files written since the last call that still exist, oldest first, as paths under
/// folder; the note is gone after it, so each is told once.
QStringList takeUntold(const QString& folder);

} // namespace UnsavedLog
