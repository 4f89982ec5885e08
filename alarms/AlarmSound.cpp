#include "alarms/AlarmSound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>

namespace {

const QString kNoDevice = QStringLiteral("Нет звукового устройства: звук тревоги не слышен.");
const QString kStreamFailed =
    QStringLiteral("Звуковое устройство не принимает звук: звук тревоги не слышен.");

} // namespace

AlarmSound::AlarmSound(QObject* parent)
    : QObject(parent)
    , m_tone(WavPcm::read(QStringLiteral(":/alarms/alarm-tone.wav")).value())
{
    // Qt 6.4 signals no device that goes, so the plays find out; this is the first look.
    if (!hasAudioOutput())
        m_problem = kNoDevice;
}

// A stream deleted while it plays runs its own queued feed on a closed stream (Qt 6.4 aborts
// in libpulse); a stopped one ignores it.
AlarmSound::~AlarmSound()
{
    stopSink();
}

void AlarmSound::play(const QString& name)
{
    stopSink();
    const QString path = findSoundFile(name, searchFolders());
    const std::optional<WavPcm> file = path.isEmpty() ? std::nullopt : WavPcm::read(path);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const bool fileFits = file && (device.isNull() || device.isFormatSupported(file->format));
    Q_EMIT started(fileFits ? QUrl::fromLocalFile(path) : builtInTone());
    if (device.isNull()) {
        setProblem(kNoDevice);
        return;
    }
    start(device, fileFits ? *file : m_tone);
}

void AlarmSound::start(const QAudioDevice& device, const WavPcm& sound)
{
    m_sink = new QAudioSink(device, sound.format, this);
    auto* samples = new QBuffer(m_sink);
    samples->setData(sound.samples);
    samples->open(QIODevice::ReadOnly);
    m_sink->start(samples);
    if (m_sink->error() != QAudio::NoError) {
        stopSink();
        setProblem(kStreamFailed);
        return;
    }
    // Only now: a stream that fails to open says so inside start().
    connect(m_sink, &QAudioSink::stateChanged, this, &AlarmSound::onSinkStateChanged);
    setProblem({});
}

// The stream stays open after its sound has played out, so that the server plays what it
// holds to the end; the next play or a failure closes it.
void AlarmSound::stopSink()
{
    if (!m_sink)
        return;
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink->deleteLater();
    m_sink = nullptr;
}

void AlarmSound::onSinkStateChanged()
{
    if (m_sink->state() != QAudio::StoppedState || m_sink->error() == QAudio::NoError)
        return;
    stopSink();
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
