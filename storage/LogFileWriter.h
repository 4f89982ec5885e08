#pragma once

#include <QString>

class SampleLog;

/// Save as: the whole sample log to a file the user named.
namespace LogFileWriter {

/// Writes every line of the log followed by CR LF, in Windows-1251, replacing what the file
/// held. The file is replaced only once all of it is written, so a failed save leaves the old
/// content whole. Returns an empty text on success, else the system's error message.
QString save(const SampleLog& log, const QString& path);

} // namespace LogFileWriter
