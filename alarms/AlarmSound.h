#pragma once

#include <QObject>
#include <QSoundEffect>
#include <QStringList>
#include <QUrl>

/// The alarm sound: plays a .wav file by name, asynchronously; a new play cuts a sound still
/// playing.
///
/// A name without a folder is looked for beside the executable, in the working folder and
/// in the desktop's sound folders. A file that cannot be found or played gives the
/// program's own alarm tone instead, so an alarm is never silent for want of a file. Where
/// the system has no audio output at all nothing can be heard; hasAudioOutput() tells.
class AlarmSound : public QObject {
    Q_OBJECT
public:
    explicit AlarmSound(QObject* parent = nullptr);

    /// Starts playing the named file, or the built-in tone.
    void play(const QString& name);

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
    /// A sound has been started: the file found, or the built-in tone.
    void started(const QUrl& source);

private:
    void start(const QUrl& source);
    void onStatusChanged();

    QSoundEffect m_effect;
};
