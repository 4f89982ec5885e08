/*
 * Runs a private PulseAudio server and two clients, one playing silence and one recording the null
 * sink's monitor to a WAV file. start() brings them up in that order, waiting for the server's
 * socket before the clients and for the first recorded samples at the end. After that a test takes
 * mark(), lets the program play, and calls peakSince() to read the file from that byte on.
 */
#include "tests/support/NullSink.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

#include <algorithm>
#include <cstdlib>

namespace {

// Longest wait in milliseconds, for a process to start and for a condition to come true.
constexpr int kStartMs = 10000;
// The recording: 16-bit mono samples after a 44-byte header.
constexpr qint64 kHeaderBytes = 44;
// Samples per second, as asked of parec. At two bytes each, a second takes 44100 bytes, so kRate /
// 5, 4410 bytes, is a tenth of a second.
constexpr int kRate = 22050;

// Checks at once and then every 20 ms. It blocks the thread and runs no event loop.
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
    // The clients go before the server they are connected to. A process that ignores terminate()
    // for five seconds is killed.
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

bool NullSink::startClient(QProcess& process, const QStringList& arguments)
{
    // The first element is the program, so the list must not be empty.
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
    // Must come before the processes start, because they inherit this environment. PULSE_SERVER
    // would take precedence over the socket in the folder.
    qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toLocal8Bit());
    qunsetenv("PULSE_SERVER");
    // Not daemonized, so that the server is our child and its pid is known.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!startClient(m_server,
                     {QStringLiteral("pulseaudio"), QStringLiteral("-n"),
                      QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("--disallow-exit"), QStringLiteral("-L"),
                      QStringLiteral("module-null-sink sink_name=null"), QStringLiteral("-L"),
                      QStringLiteral("module-native-protocol-unix")}))
        return false;
    // The native protocol module creates this socket, so its presence shows that clients can
    // connect.
    const QString socket = m_runtimeDir.filePath(QStringLiteral("pulse/native"));
    if (!waitUntil([&] {
            return QFileInfo::exists(socket) || m_server.state() == QProcess::NotRunning;
        }) ||
        m_server.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("pulseaudio started but takes no clients");
        return false;
    }

    // Silence played all along keeps the sink running, so that the recording holds every
    // moment and not only those in which something plays.
    if (!startClient(m_silence, {QStringLiteral("pacat"), QStringLiteral("--playback"),
                                 QStringLiteral("--raw"), QStringLiteral("/dev/zero")}))
        return false;
    m_recording = m_runtimeDir.filePath(QStringLiteral("heard.wav"));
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

qint64 NullSink::mark() const
{
    // A mark is the file's size in bytes. A new QFileInfo each time avoids a cached size.
    return QFileInfo(m_recording).size();
}

double NullSink::peakSince(qint64 mark) const
{
    QFile file(m_recording);
    // -1 tells an unreadable recording from silence, which is 0.0.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 from = std::max(mark, kHeaderBytes);
    // A mark can fall inside a sample: 1047 is 1003 bytes past the header, an odd number, so
    // reading starts at 1046.
    file.seek(from - (from - kHeaderBytes) % 2);
    const QByteArray bytes = file.readAll();
    int peak = 0;
    // Half a sample at the end, still being written, is left out.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first. The unsigned casts keep a byte of 0x80 or more from spreading its sign:
        // 0x00 0xC0 gives -16384.
        const auto sample = qint16(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
        peak = std::max(peak, std::abs(int(sample)));
    }
    return peak / 32767.0;
}
