#include "storage/LogFileOpener.h"

#include "base/ByteLineFeed.h"
#include "samples/SampleLog.h"

#include <QFile>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Small enough that a cancel is noticed at once, large enough that a piece costs no time.
constexpr qint64 kPiece = qint64(1) << 20;
// Reading a file of weeks of samples is mostly telling sample lines from others: at this size
// a part is worth a thread of its own. Two parts at most: the machine has an intake to serve,
// and each reading thread leaves a heap of its own that keeps what a freed log held.
constexpr qint64 kPartBytes = qint64(16) << 20;
constexpr qint64 kMaxParts = 2;
// Where an LF is looked for to start a part: far longer than any sample line.
constexpr qint64 kProbe = qint64(64) << 10;

/// Memory the system can still give without swapping, or nothing where it does not say.
std::optional<qint64> availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine(256);
        if (line.startsWith("MemAvailable:")) {
            bool ok = false;
            const qint64 kib = line.mid(13).trimmed().chopped(3).trimmed().toLongLong(&ok);
            return ok ? std::optional<qint64>(kib * 1024) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The system's reasons that a user meets, in the program's language; the rest in the
// system's words.
QString systemReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return LogFileOpener::tr("такого файла нет");
    case EACCES:
    case EPERM:
        return LogFileOpener::tr("нет права на чтение");
    case EISDIR:
        return LogFileOpener::tr("это папка");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

Result cannotOpen(const QString& path, const QString& reason)
{
    return Result::failure(LogFileOpener::tr("Не удалось открыть файл %1: %2").arg(path, reason));
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

} // namespace

/// What the reading thread and the opener share; the thread holds a reference of its own, so
/// an opener gone or moved on to another file never leaves it reading into freed memory.
struct LogFileOpener::Job {
    QString path;
    std::atomic<bool> cancelled = false;
    std::atomic<qint64> done = 0;
    std::atomic<qint64> total = 0;
    // Written by the reading thread only, read by the opener once the thread has finished.
    SampleLines lines;
    Result result;
    std::function<void()> beforePiece;
    qint64 partBytes = kPartBytes;

    /// The lines of the bytes from one offset up to the next (or to the end of the file).
    struct Part {
        qint64 from = 0;
        std::optional<qint64> to;
        SampleLines lines;
        Result result;
    };

    void readWhole()
    {
        // Opened without blocking, so that a FIFO given as a log cannot hang the open; only a
        // regular file is read.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            result = cannotOpen(path, systemReason(errno));
            return;
        }
        const auto closeFile = qScopeGuard([fd] { ::close(fd); });
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            result = cannotOpen(path, systemReason(errno));
            return;
        }
        if (!S_ISREG(info.st_mode)) {
            result = cannotOpen(
                path, S_ISDIR(info.st_mode)
                          ? systemReason(EISDIR)
                          : LogFileOpener::tr("это не обычный файл, а устройство или канал"));
            return;
        }
        // A text line costs at least its bytes, most lines more: a file larger than the free
        // memory cannot be held, and trying would take the memory the intake needs.
        const qint64 size = info.st_size;
        if (const std::optional<qint64> free = availableMemory(); free && size > *free) {
            result = Result::failure(
                LogFileOpener::tr("Файл слишком велик: %1 МБ, свободной памяти %2 МБ")
                    .arg(megabytes(size), megabytes(*free)));
            return;
        }
        total = size;

        std::vector<Part> parts = partsOf(fd, size);
        std::vector<std::thread> threads;
        for (size_t i = 1; i < parts.size(); ++i)
            threads.emplace_back([this, fd, &part = parts[i]] { read(fd, part); });
        read(fd, parts[0]);
        for (std::thread& thread : threads)
            thread.join();
        for (Part& part : parts) {
            if (!part.result) {
                result = part.result;
                return;
            }
        }
        lines = std::move(parts[0].lines);
        for (size_t i = 1; i < parts.size(); ++i)
            lines.appendLines(std::move(parts[i].lines));
    }

    /// A large file is split into parts of about partBytes, each read on a thread of its own.
    /// A part starts right after an LF, so every line, CR LF and all, lies within one part and
    /// each part's lines are exactly the file's lines from there.
    std::vector<Part> partsOf(int fd, qint64 size) const
    {
        const qint64 count = std::clamp<qint64>(
            size / partBytes, 1, std::min<qint64>(kMaxParts, QThread::idealThreadCount()));
        std::vector<Part> parts(1);
        QByteArray probe(kProbe, Qt::Uninitialized);
        for (qint64 i = 1; i < count; ++i) {
            const qint64 near = size * i / count;
            const ssize_t got = ::pread(fd, probe.data(), size_t(kProbe), near);
            const auto* lf =
                got > 0
                    ? static_cast<const char*>(std::memchr(probe.constData(), '\n', size_t(got)))
                    : nullptr;
            // No LF near the place: the part before it takes on the bytes up to the next one.
            if (!lf)
                continue;
            const qint64 from = near + (lf - probe.constData()) + 1;
            if (from <= parts.back().from || from >= size)
                continue;
            parts.back().to = from;
            parts.push_back(Part{from, std::nullopt, {}, {}});
        }
        return parts;
    }

    /// Reads part; the last part reads on to the end of the file, however far it has grown
    /// since its size was taken (today's daily file).
    void read(int fd, Part& part)
    {
        ByteLineFeed feed = part.lines.feed();
        QByteArray piece(kPiece, Qt::Uninitialized);
        qint64 at = part.from;
        while (!cancelled && (!part.to || at < *part.to)) {
            if (beforePiece)
                beforePiece();
            const qint64 want = part.to ? std::min(kPiece, *part.to - at) : kPiece;
            const ssize_t got = ::pread(fd, piece.data(), size_t(want), at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                part.result = cannotOpen(path, systemReason(errno));
                part.lines = SampleLines();
                return;
            }
            if (got == 0)
                break;
            feed.add(QByteArrayView(piece.constData(), got));
            at += got;
            done += got;
        }
        feed.finish();
    }
};

LogFileOpener::LogFileOpener(SampleLog& log, QObject* parent)
    : QObject(parent)
    , m_log(log)
{
    connect(&m_log, &SampleLog::linesAppended, this, [this](qsizetype first, qsizetype count) {
        if (!isOpening())
            return;
        for (qsizetype i = first; i < first + count; ++i)
            m_arrived.append(m_log.line(i));
    });
}

LogFileOpener::~LogFileOpener()
{
    cancel();
}

void LogFileOpener::open(const QString& path)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->path = path;
    job->beforePiece = m_beforePiece;
    if (m_partBytes)
        job->partBytes = *m_partBytes;
    m_job = job;

    QThread* thread = QThread::create([job] { job->readWhole(); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, job] { finish(job); });
    thread->start();
    Q_EMIT openStarted(path);
}

void LogFileOpener::cancel()
{
    if (!m_job)
        return;
    m_job->cancelled = true;
    m_job.reset();
    m_arrived.clear();
}

qint64 LogFileOpener::bytesRead() const
{
    return m_job ? m_job->done.load() : 0;
}

qint64 LogFileOpener::bytesTotal() const
{
    return m_job ? m_job->total.load() : 0;
}

void LogFileOpener::finish(const std::shared_ptr<Job>& job)
{
    if (job != m_job)
        return;
    m_job.reset();
    const QStringList arrived = std::exchange(m_arrived, {});
    if (!job->result) {
        Q_EMIT openFinished(job->result);
        return;
    }
    m_log.adoptLines(std::move(job->lines));
    m_log.setModified(false);
    for (const QString& line : arrived)
        m_log.appendLine(line);
    Q_EMIT openFinished(Result());
}
