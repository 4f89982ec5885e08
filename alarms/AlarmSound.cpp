#include "alarms/AlarmSound.h"
#include "alarms/SoundStream.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

const QString kNoDevice = QStringLiteral("Нет звукового устройства: звук тревоги не слышен.");
const QString kStreamFailed =
    QStringLiteral("Звуковое устройство не принимает звук: звук тревоги не слышен.");
// How long the program's exit waits for a stream held by a hung sound server.
constexpr int kExitWaitMs = 500;

// Qt 6.4's PulseAudio layer is one per process and runs on the thread that opened its first
// stream, a thread that must outlive every later stream; so the streams' thread is one per
// process too, and lasts to its end.
QThread* streamThread()
{
    static QThread* const thread = [] {
        auto* started = new QThread;
        started->setObjectName(QStringLiteral("AlarmSound"));
        started->start();
        return started;
    }();
    return thread;
}

} // namespace

AlarmSound::AlarmSound(QObject* parent)
    : QObject(parent)
    , m_tone(WavPcm::read(QStringLiteral(":/alarms/alarm-tone.wav")).value())
    , m_stream(new SoundStream)
{
    // Qt 6.4 signals no device that goes, so the plays find out; this is the first look.
    if (!hasAudioOutput())
        m_problem = kNoDevice;
    m_stream->moveToThread(streamThread());
    connect(m_stream, &SoundStream::played, this, &AlarmSound::onPlayed);
    connect(m_stream, &SoundStream::failed, this, &AlarmSound::onFailed);
}

// The stream is closed on its own thread: Qt 6.4 aborts when a stream that plays is deleted.
// A hung server keeps it there, to be closed when the server goes on, rather than the exit
// waiting for it.
AlarmSound::~AlarmSound()
{
    m_stream->disconnect(this);
    const auto closed = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(m_stream, [stream = m_stream, closed] {
        stream->stop();
        stream->deleteLater();
        closed->release();
    });
    (void)closed->tryAcquire(1, kExitWaitMs);
}

void AlarmSound::play(const QString& name)
{
    const QString path = findSoundFile(name, searchFolders());
    const std::optional<WavPcm> file = path.isEmpty() ? std::nullopt : WavPcm::read(path);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const bool fileFits = file && (device.isNull() || device.isFormatSupported(file->format));
    Q_EMIT started(fileFits ? QUrl::fromLocalFile(path) : builtInTone());
    if (device.isNull()) {
        setProblem(kNoDevice);
        return;
    }
    // The play before is still held up by the server: this one would only wait behind it.
    if (m_playing) {
        setProblem(kStreamFailed);
        return;
    }
    m_playing = true;
    QMetaObject::invokeMethod(m_stream,
                              [stream = m_stream, device, sound = fileFits ? *file : m_tone] {
                                  stream->play(device, sound);
                              });
}

void AlarmSound::onPlayed(bool started)
{
    m_playing = false;
    setProblem(started ? QString() : kStreamFailed);
}

void AlarmSound::onFailed()
{
    setProblem(hasAudioOutput() ? kStreamFailed : kNoDevice);
}

void AlarmSound::setProblem(const QString& problem)
{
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
