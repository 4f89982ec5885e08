/*
 * Repeats the write from where the device stopped; a step of zero or an error ends the loop, so it
 * cannot spin.
 */
#include "base/WriteAll.h"

#include <QIODevice>

qint64 writeAll(QIODevice& device, QByteArrayView bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = device.write(bytes.data() + written, bytes.size() - written);
        if (step <= 0)
            break;
        written += step;
    }
    return written;
}
