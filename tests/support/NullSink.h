#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// A PulseAudio server of the test's own with a null sink, so that a test hears what the
/// program plays. The sink's monitor is recorded from the start to the end, and a test asks
/// for the loudest sample since a mark it took.
///
/// start() points XDG_RUNTIME_DIR at a fresh folder before the program's first sound, so the
/// program plays into this server and into nothing shared. The server and its clients are
/// stopped by their pids when the object goes.
class NullSink {
public:
    NullSink() = default;
    ~NullSink();

    NullSink(const NullSink&) = delete;
    NullSink& operator=(const NullSink&) = delete;

    /// Starts the server and the recording. False, with the reason in error(), when either
    /// cannot start (no pulseaudio, or it refuses to run here).
    bool start();
    QString error() const { return m_error; }

    /// Where the server takes its clients once started: for a program started before it, as
    /// "unix:" and this in its PULSE_SERVER.
    QString socketPath() const { return m_runtimeDir.filePath(QStringLiteral("pulse/native")); }

    /// Kills the server as a crash would, and the recording with it; start() brings both
    /// back, on the same socket, with a recording that begins anew.
    void killServer();

    /// Stops the server as a hung one is, and lets it go on after the milliseconds by a
    /// process of its own, so that it goes on even while the test's thread is held up.
    /// waitResumed() waits for that.
    void stopServerFor(int ms);
    bool waitResumed();
    /// Whether the server is stopped now.
    bool serverStopped() const;

    /// Takes the null sink away, as a device unplugged, and the recording with it; addSink()
    /// brings both back. False, with the reason in error(), when pactl fails.
    bool removeSink();
    bool addSink();

    /// Where the recording stands now.
    qint64 mark() const;

    /// The largest amplitude recorded since the mark, from 0.0 for silence to 1.0.
    double peakSince(qint64 mark) const;

    /// One sound heard: when it began, in seconds after the mark, and its peak.
    struct Sound {
        double at = 0;
        double peak = 0;
    };

    /// The sounds recorded since the mark, in their order. A sound is a run of 20 ms blocks
    /// above the noise; a quarter of a second of silence ends it.
    QList<Sound> soundsSince(qint64 mark) const;

private:
    QByteArray recordedSince(qint64 mark) const;
    bool startClient(QProcess& process, const QStringList& arguments);
    bool startRecording();
    void stopRecording();
    bool pactl(const QStringList& arguments);

    QTemporaryDir m_runtimeDir;
    QProcess m_server;
    QProcess m_silence;
    QProcess m_recorder;
    QProcess m_resumer;
    QString m_recording;
    QString m_error;
};
