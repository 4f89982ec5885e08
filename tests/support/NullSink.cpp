/*
 * Runs a private PulseAudio server as a child process, feeds its null sink with constant silence
 * and records the sink's monitor to a wav file that the queries read back. A mark is a byte
 * position in that growing file, so a query reads from the mark to the end and scans the samples.
 * start() comes first: it sets the environment that later child processes inherit, then launches
 * the server, the silence and the recorder in that order. A recording begun anew replaces the
 * file, so marks taken before killServer() or removeSink() do not carry over to it.
 */
#include "tests/support/NullSink.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

#include <algorithm>
#include <cstdlib>

#include <signal.h>

namespace {

constexpr int kStartMs = 10000;
// The recording: 16-bit mono samples after a 44-byte header.
constexpr qint64 kHeaderBytes = 44;
constexpr int kRate = 22050;
// One block is 20 ms: 22050 / 50 = 441 samples, or 882 bytes.
constexpr int kBlockSamples = kRate / 50;
// Far above the null sink's digital silence, far below the quietest sound a test plays.
constexpr double kNoise = 0.02;
// 12 blocks of 20 ms: 240 ms of quiet separate two sounds.
constexpr int kGapBlocks = 12;

// Joins two little-endian bytes into a signed sample and scales its magnitude: bytes 00 40 are
// 16384, about 0.5. The caller keeps i + 1 inside the array. Widening to int before std::abs lets
// -32768 be negated without overflow.
double sampleAt(const QByteArray& bytes, qsizetype i)
{
    return std::abs(int(qint16(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8))) / 32767.0;
}

// Tests the condition before the deadline, so it is evaluated at least once even if time is short.
// The thread sleeps between tests and no event loop runs.
bool waitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(kStartMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

NullSink::~NullSink()
{
    // A stopped server takes no signal to end until it goes on.
    if (m_resumer.state() != QProcess::NotRunning) {
        // The shell is killed before it reaches its own kill command, so SIGCONT has to be sent
        // from here.
        m_resumer.kill();
        m_resumer.waitForFinished(1000);
        ::kill(pid_t(m_server.processId()), SIGCONT);
    }
    // The clients go before the server, the reverse of the order they were started in. Each
    // process gets 5 s to end by itself before it is killed.
    for (QProcess* process : {&m_recorder, &m_silence, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
}

void NullSink::killServer()
{
    m_server.kill();
    m_server.waitForFinished(5000);
    // Its clients lose the server too; they are ended rather than left to notice.
    stopRecording();
}

void NullSink::stopServerFor(int ms)
{
    const QString pid = QString::number(m_server.processId());
    ::kill(pid_t(m_server.processId()), SIGSTOP);
    // For 1500 ms and pid 4242 the shell runs "sleep 1.5; kill -CONT 4242".
    m_resumer.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("sleep %1; kill -CONT %2").arg(ms / 1000.0).arg(pid)});
    m_resumer.waitForStarted(kStartMs);
}

bool NullSink::waitResumed()
{
    // The wait has no time limit. The server's state is read afterwards because the shell's end
    // alone does not show that the server runs again.
    return m_resumer.waitForFinished(-1) && !serverStopped();
}

bool NullSink::serverStopped() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_server.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the command's name, which is in parentheses.
    const QByteArray fields = stat.readAll();
    // The name may hold a parenthesis itself, hence the last one. In "4242 (pulseaudio) T 1" the
    // state is two characters past it, and T marks a process stopped by a signal.
    const qsizetype end = fields.lastIndexOf(')');
    return end >= 0 && fields.mid(end + 2, 1) == "T";
}

// The first argument is the program, so the list must not be empty. Success means only that the
// process was launched; start() and startRecording() wait separately for signs that it works.
bool NullSink::startClient(QProcess& process, const QStringList& arguments)
{
    process.start(arguments.first(), arguments.mid(1));
    if (process.waitForStarted(kStartMs))
        return true;
    m_error = arguments.first() + QStringLiteral(" does not start: ") + process.errorString();
    return false;
}

bool NullSink::start()
{
    if (!m_runtimeDir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the server");
        return false;
    }
    // pacat, parec and pactl inherit this folder and find the server through it. PULSE_SERVER
    // would take precedence over the folder, so it is cleared.
    qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toLocal8Bit());
    qunsetenv("PULSE_SERVER");
    // A killed server's socket stays behind; the wait below is for the new one.
    const QString socket = socketPath();
    QFile::remove(socket);
    // Not daemonized, so that the server is our child and its pid is known.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!startClient(m_server,
                     {QStringLiteral("pulseaudio"), QStringLiteral("-n"),
                      QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("--disallow-exit"), QStringLiteral("-L"),
                      QStringLiteral("module-null-sink sink_name=null"), QStringLiteral("-L"),
                      QStringLiteral("module-native-protocol-unix")}))
        return false;
    if (!waitUntil([&] {
            return QFileInfo::exists(socket) || m_server.state() == QProcess::NotRunning;
        }) ||
        m_server.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("pulseaudio started but takes no clients");
        return false;
    }

    return startRecording();
}

bool NullSink::startRecording()
{
    // Silence played all along keeps the sink running, so that the recording holds every
    // moment and not only those in which something plays.
    if (!startClient(m_silence, {QStringLiteral("pacat"), QStringLiteral("--playback"),
                                 QStringLiteral("--raw"), QStringLiteral("/dev/zero")}))
        return false;
    m_recording = m_runtimeDir.filePath(QStringLiteral("heard.wav"));
    // mark() is this file's size, so an old recording left here could satisfy the wait below
    // before parec wrote anything.
    QFile::remove(m_recording);
    if (!startClient(m_recorder,
                     {QStringLiteral("parec"), QStringLiteral("--device=null.monitor"),
                      QStringLiteral("--file-format=wav"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(kRate),
                      QStringLiteral("--latency-msec=20"), m_recording}))
        return false;
    // A tenth of a second recorded: the recording flows.
    if (!waitUntil([&] { return mark() > kHeaderBytes + kRate / 5; })) {
        m_error = QStringLiteral("parec records nothing from the null sink");
        return false;
    }
    return true;
}

// Leaves the file in place, so what was heard up to now can still be queried. A repeated call
// finds nothing running and does not wait.
void NullSink::stopRecording()
{
    for (QProcess* process : {&m_recorder, &m_silence}) {
        process->kill();
        process->waitForFinished(5000);
    }
}

bool NullSink::pactl(const QStringList& arguments)
{
    // execute() blocks until pactl ends and returns a negative value when it cannot start or
    // crashes, so those cases count as failures too.
    if (QProcess::execute(QStringLiteral("pactl"), arguments) == 0)
        return true;
    m_error = QStringLiteral("pactl ") + arguments.join(u' ') + QStringLiteral(" fails");
    return false;
}

bool NullSink::removeSink()
{
    stopRecording();
    return pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-sink")});
}

bool NullSink::addSink()
{
    // The sink must exist before parec can open null.monitor, so recording starts only after the
    // module is loaded.
    return pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                  QStringLiteral("sink_name=null")}) &&
           startRecording();
}

// Counted in bytes, header included; 0 while there is no file.
qint64 NullSink::mark() const
{
    return QFileInfo(m_recording).size();
}

QByteArray NullSink::recordedSince(qint64 mark) const
{
    QFile file(m_recording);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A mark inside the header moves to the first sample. A mark may also split a sample: 1001 is
    // 957 bytes past the header, an odd count, so reading begins at 1000.
    const qint64 from = std::max(mark, kHeaderBytes);
    file.seek(from - (from - kHeaderBytes) % 2);
    return file.readAll();
}

double NullSink::peakSince(qint64 mark) const
{
    // -1 tells a missing recording from silence, which gives 0.
    if (!QFileInfo::exists(m_recording))
        return -1;
    const QByteArray bytes = recordedSince(mark);
    double peak = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        peak = std::max(peak, sampleAt(bytes, i));
    return peak;
}

QList<NullSink::Sound> NullSink::soundsSince(qint64 mark) const
{
    const QByteArray bytes = recordedSince(mark);
    QList<Sound> sounds;
    // Starting with a full gap makes the first loud block open a sound, so sounds.last() is not
    // called on an empty list.
    int quietBlocks = kGapBlocks;
    // Only whole blocks are examined; an incomplete one at the end is left out.
    for (qsizetype block = 0; block + 2 * kBlockSamples <= bytes.size();
         block += 2 * kBlockSamples) {
        double peak = 0;
        for (qsizetype i = block; i < block + 2 * kBlockSamples; i += 2)
            peak = std::max(peak, sampleAt(bytes, i));
        if (peak <= kNoise) {
            ++quietBlocks;
            continue;
        }
        // After 11 quiet blocks the same sound goes on; after 12 a new one begins. Its time comes
        // from the byte offset: 88200 bytes are 44100 samples, or 2.0 s.
        if (quietBlocks >= kGapBlocks)
            sounds.append({double(block) / 2 / kRate, 0});
        sounds.last().peak = std::max(sounds.last().peak, peak);
        quietBlocks = 0;
    }
    return sounds;
}
