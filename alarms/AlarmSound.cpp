/*
 * Plays the alarm sound by name and keeps one text that says why it cannot be heard. play() picks
 * the file or the built-in tone and hands its samples to m_stream, whose answers come back through
 * onOpened or the failure callback. Both end in setProblem. m_opening is set by play() and cleared
 * by onOpened, and while it is set no further play reaches the stream.
 */
#include "alarms/AlarmSound.h"
#include "alarms/SoundStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// How long the start waits for the first look at the output: a hung server is left to the
// first play to find out.
constexpr int kFirstLookMs = 500;

} // namespace

// m_stream is initialised last, so the tone, m_opening and m_problem are ready before its
// callbacks can use them.
AlarmSound::AlarmSound(QObject* parent)
    : QObject(parent)
    , m_tone(WavPcm::read(QStringLiteral(":/alarms/alarm-tone.wav")).value())
    , m_stream({this, [this](SoundStream::Opened opened) { onOpened(opened); },
                [this] { setProblem(refusedText()); }})
{
    // No answer in time leaves the problem text empty rather than reporting a fault.
    if (const auto found = m_stream.firstLook(kFirstLookMs); found)
        onOpened(*found);
}

AlarmSound::~AlarmSound() = default;

void AlarmSound::play(const QString& name)
{
    const QString path = findSoundFile(name, searchFolders());
    // A file that is found but cannot be read leaves this empty too, so the signal and the stream
    // both fall back to the tone.
    const std::optional<WavPcm> file = path.isEmpty() ? std::nullopt : WavPcm::read(path);
    Q_EMIT started(file ? QUrl::fromLocalFile(path) : builtInTone());
    // The play before is still held up by the server: this one would only wait behind it.
    if (m_opening) {
        setProblem(refusedText());
        return;
    }
    m_opening = true;
    m_stream.play(file ? *file : m_tone);
}

void AlarmSound::onOpened(SoundStream::Opened opened)
{
    m_opening = false;
    switch (opened) {
    case SoundStream::Opened::Playing:
        setProblem({});
        return;
    case SoundStream::Opened::NoOutput:
        setProblem(tr("Нет звукового устройства: звук тревоги не слышен."));
        return;
    case SoundStream::Opened::Refused:
        setProblem(refusedText());
        return;
    }
}

QString AlarmSound::refusedText()
{
    return tr("Звуковое устройство не принимает звук: звук тревоги не слышен.");
}

void AlarmSound::setProblem(const QString& problem)
{
    // An alarm refused at every sound tick is thus told once, not at each tick.
    if (problem == m_problem)
        return;
    const QString previous = m_problem;
    m_problem = problem;
    Q_EMIT problemChanged(previous, problem);
}

QString AlarmSound::findSoundFile(const QString& name, const QStringList& folders)
{
    if (name.isEmpty())
        return {};
    const QFileInfo named(name);
    // A name with a folder is never searched for: a relative one is taken from the working folder.
    if (name.contains(u'/') || named.isAbsolute())
        return named.isFile() ? named.absoluteFilePath() : QString();
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder), name);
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
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        folders.append(QDir(dir).filePath(QStringLiteral("sounds")));
    folders.append(QStringLiteral("/usr/share/sounds"));
    // Keeps the first of equal folders, so the search order holds. The default data folders
    // already yield /usr/share/sounds, which the line above adds again.
    folders.removeDuplicates();
    return folders;
}

QUrl AlarmSound::builtInTone()
{
    return QUrl(QStringLiteral("qrc:/alarms/alarm-tone.wav"));
}

bool AlarmSound::hasAudioOutput()
{
    return SoundStream::look() != SoundStream::Opened::NoOutput;
}
