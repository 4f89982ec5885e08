/*
 * Moves a file's data past Qt's and the system's buffers to disk.
 */
#include "storage/DiskSync.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace DiskSync {

bool syncToDisk(QFile& file)
{
    // The sync below misses bytes still in QFile's buffer.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace DiskSync
