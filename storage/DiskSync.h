#pragma once

class QFile;

namespace DiskSync {

/// Flushes the file's buffer and waits until the system has its data on the disk. False when
/// either step fails (a full disk, an I/O error).
bool syncToDisk(QFile& file);

} // namespace DiskSync
