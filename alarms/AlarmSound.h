#pragma once

#include "alarms/WavPcm.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

class SoundStream;

/// The alarm sound: plays a .wav file by name, asynchronously; a new play cuts a sound still
/// playing.
///
/// A name without a folder is looked for beside the executable, in the working folder and
/// in the desktop's sound folders. A file that cannot be found or played gives the
/// program's own alarm tone instead, so an alarm is never silent for want of a file.
///
/// Every play opens a stream of its own on the default output, fed the file's samples, so
/// that no stream's state outlives its sound. The streams live on a thread of their own, so that
/// a sound server that hangs holds up no caller: play() never waits for it, and the end of
/// the object waits for it a moment at most. Where nothing can be heard (no output, the
/// stream fails or goes with its sound server, or the play before has not returned yet)
/// problem() tells; the next play tries again, and a sound that starts takes the problem
/// back. (Qt 6.4 connects to a lost PulseAudio server again three seconds after losing it,
/// and not later.)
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

    /// Whether the system has an audio output to play to.
    static bool hasAudioOutput();

Q_SIGNALS:
    /// A sound has been started: the file found, or the built-in tone; whether it can be
    /// heard, problem() tells.
    void started(const QUrl& source);
    /// problem() has changed from the previous text.
    void problemChanged(const QString& previous, const QString& problem);

private:
    void onPlayed(bool started);
    void onFailed();
    void setProblem(const QString& problem);

    WavPcm m_tone;
    // No child: it goes on its own thread, after this object while a hung server holds it.
    SoundStream* m_stream = nullptr;
    bool m_playing = false;
    QString m_problem;
};
