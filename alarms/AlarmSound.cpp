/*
 * Turns a sound name into a file and plays it through one QSoundEffect, with the built-in tone as
 * the fallback. The tone steps in at three points: in play when no file is found, in start when
 * the effect already reports an error, and in onStatusChanged when loading fails later. Each check
 * for an error leaves out the tone itself, so a tone that fails is not retried without end.
 */
#include "alarms/AlarmSound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>

AlarmSound::AlarmSound(QObject* parent)
    : QObject(parent)
{
    connect(&m_effect, &QSoundEffect::statusChanged, this, &AlarmSound::onStatusChanged);
}

void AlarmSound::play(const QString& name)
{
    const QString path = findSoundFile(name, searchFolders());
    start(path.isEmpty() ? builtInTone() : QUrl::fromLocalFile(path));
}

void AlarmSound::start(const QUrl& source)
{
    m_effect.stop();
    m_effect.setSource(source);
    // A file that failed before keeps its error: setting the same source again loads nothing.
    if (m_effect.status() == QSoundEffect::Error && source != builtInTone()) {
        // Goes one level deep at most, as the tone fails the condition above; the inner call plays
        // and emits started with the tone's address.
        start(builtInTone());
        return;
    }
    m_effect.play();
    Q_EMIT started(source);
}

void AlarmSound::onStatusChanged()
{
    // A file that is there but cannot be decoded is known only once it has been loaded.
    if (m_effect.status() == QSoundEffect::Error && m_effect.source() != builtInTone())
        start(builtInTone());
}

QString AlarmSound::findSoundFile(const QString& name, const QStringList& folders)
{
    if (name.isEmpty())
        return {};
    const QFileInfo named(name);
    // A relative name with a slash, such as "sounds/a.wav", is resolved against the working folder
    // alone; the folders are not searched.
    if (name.contains(u'/') || named.isAbsolute())
        return named.isFile() ? named.absoluteFilePath() : QString();
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder), name);
        // Folders of that name are passed over, and the first file found wins.
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

QStringList AlarmSound::searchFolders()
{
    QStringList folders{QCoreApplication::applicationDirPath(), QDir::currentPath()};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // An empty entry, as in "/a::/b", would otherwise stand for the working folder.
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        folders.append(QDir(dir).filePath(QStringLiteral("sounds")));
    folders.append(QStringLiteral("/usr/share/sounds"));
    // Keeps the first of equal entries, so the order of search stays. With the default data
    // folders, /usr/share/sounds is already in the list before it is appended.
    folders.removeDuplicates();
    return folders;
}

QUrl AlarmSound::builtInTone()
{
    return QUrl(QStringLiteral("qrc:/alarms/alarm-tone.wav"));
}

bool AlarmSound::hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}
