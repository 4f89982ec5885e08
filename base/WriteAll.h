#pragma once

#include <QByteArrayView>

class QIODevice;

/// Writes bytes to device until all of them are written or the device takes none; returns how
/// many it took. A full disk takes part of a write without a word and refuses only the rest,
/// with its reason: after a short count, the device's errorString() says why. On a buffered
/// device the missing part can be lost silently when the buffer is flushed, so open the file
/// Unbuffered.
qint64 writeAll(QIODevice& device, QByteArrayView bytes);
