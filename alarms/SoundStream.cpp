#include "alarms/SoundStream.h"

#include <QAudioSink>
#include <QBuffer>

void SoundStream::play(const QAudioDevice& device, const WavPcm& sound)
{
    stop();
    m_sink = new QAudioSink(device, sound.format, this);
    auto* samples = new QBuffer(m_sink);
    samples->setData(sound.samples);
    samples->open(QIODevice::ReadOnly);
    m_sink->start(samples);
    if (m_sink->error() != QAudio::NoError) {
        stop();
        Q_EMIT played(false);
        return;
    }
    // Only now: a stream that fails to open says so inside start().
    connect(m_sink, &QAudioSink::stateChanged, this, &SoundStream::onSinkStateChanged);
    Q_EMIT played(true);
}

// The stream stays open after its sound has played out, so that the server plays what it
// holds to the end; the next play or a failure closes it. A stream deleted while it plays
// runs its own queued feed on a closed stream (Qt 6.4 aborts in libpulse); a stopped one
// ignores it.
void SoundStream::stop()
{
    if (!m_sink)
        return;
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink->deleteLater();
    m_sink = nullptr;
}

void SoundStream::onSinkStateChanged()
{
    if (m_sink->state() != QAudio::StoppedState || m_sink->error() == QAudio::NoError)
        return;
    stop();
    Q_EMIT failed();
}
