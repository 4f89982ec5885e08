#pragma once

#include "alarms/SoundStream.h"
#include "alarms/WavPcm.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

/// The alarm sound: plays a .wav file by name, asynchronously; a new play cuts a sound still
/// playing.
///
/// A name without a folder is looked for beside the executable, in the working folder and
/// in the desktop's sound folders. A file that cannot be found or played gives the
/// program's own alarm tone instead, so an alarm is never silent for want of a file.
///
/// Every play opens a connection and a stream of its own to the PulseAudio server (PipeWire's
/// included) on the default output, fed the file's samples, so that no stream's state outlives
/// its sound and a server restarted is reached by the next play. The streams live on a thread
/// of this object's own, so that a sound server that hangs holds up no caller: play() never
/// waits for it, and the end of the object waits for it a moment at most. Where nothing can be
/// heard (no output, the stream is refused, fails or goes with its sound server, or the play
/// before has not opened its stream yet) problem() tells, once the play has found it out; the
/// next play tries again, and a sound that starts takes the problem back. The start looks for
/// an output, waiting a moment at most, so that a missing one is told before any alarm.
class AlarmSound : public QObject {
    Q_OBJECT
public:
    explicit AlarmSound(QObject* parent = nullptr);
    ~AlarmSound() override;

    /// Starts playing the named file, or the built-in tone.
    void play(const QString& name);

    /// Why the alarm cannot be heard, as the user is told; empty while it can.
    QString problem() const { return m_problem; }

    /// The file a name stands for: a name with a folder as it is, a bare name in the first of
    /// the folders that holds it; empty when there is no such file.
    static QString findSoundFile(const QString& name, const QStringList& folders);

    /// Where a bare name is looked for, in order: the executable's folder, the working
    /// folder, "sounds" in each folder of $XDG_DATA_DIRS, /usr/share/sounds.
    static QStringList searchFolders();

    /// The program's own alarm tone.
    static QUrl builtInTone();

    /// Whether the system has an audio output to play to: a stream opened and closed again.
    /// Waits for the sound server, as no play does.
    static bool hasAudioOutput();

Q_SIGNALS:
    /// A sound has been started: the file found, or the built-in tone; whether it can be
    /// heard, problem() tells.
    void started(const QUrl& source);
    /// problem() has changed from the previous text.
    void problemChanged(const QString& previous, const QString& problem);

private:
    void onOpened(SoundStream::Opened opened);
    static QString refusedText();
    void setProblem(const QString& problem);

    WavPcm m_tone;
    bool m_opening = false;
    QString m_problem;
    // Last, so that its thread is told to end before anything it tells of goes.
    SoundStream m_stream;
};
