#pragma once

#include "alarms/WavPcm.h"

#include <QAudioDevice>
#include <QObject>

class QAudioSink;

/// The alarm sound's audio stream, meant to live on a thread of its own: a sound server that
/// hangs holds up that thread and no other.
///
/// Every play opens a new stream, fed the sound's samples, and closes the one before, so
/// that no stream's state outlives its sound.
class SoundStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Plays the sound on the device; played() tells whether the stream started.
    void play(const QAudioDevice& device, const WavPcm& sound);

    /// Closes the stream; called on the stream's thread before the object goes.
    void stop();

Q_SIGNALS:
    /// A play has returned: the stream started, or it failed to open.
    void played(bool started);
    /// The stream of the last play failed, or went with its sound server.
    void failed();

private:
    void onSinkStateChanged();

    QAudioSink* m_sink = nullptr;
};
