#pragma once

#include "base/Result.h"

#include <QString>

class SampleLog;

/// Save as: the whole sample log to a file the user named.
namespace LogFileWriter {

/// Writes every line of the log followed by CR LF, in Windows-1251, replacing what the file
/// held. The file is replaced only once all of it is written, so a failed save leaves the old
/// content whole. A failure carries the system's error message.
Result save(const SampleLog& log, const QString& path);

} // namespace LogFileWriter
