#include "storage/LogFileOpener.h"

#include "base/ByteLineFeed.h"
#include "intake/SampleLog.h"

#include <QFile>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Small enough that a cancel is noticed at once, large enough that a piece costs no time.
constexpr qint64 kPiece = qint64(1) << 20;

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

const QString kNotAFile =
    QStringLiteral("Открывается только обычный файл, а это папка, устройство или канал");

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

    void readWhole()
    {
        // Opened without blocking, so that a FIFO given as a log cannot hang the open; only a
        // regular file is read.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            result = Result::failure(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        QFile file;
        file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            result = Result::failure(kNotAFile);
            return;
        }
        // A text line costs at least its bytes, most lines more: a file larger than the free
        // memory cannot be held, and trying would take the memory the intake needs.
        const qint64 size = info.st_size;
        if (const std::optional<qint64> free = availableMemory(); free && size > *free) {
            result =
                Result::failure(QStringLiteral("Файл слишком велик: %1 МБ, свободной памяти %2 МБ")
                                    .arg(megabytes(size), megabytes(*free)));
            return;
        }
        total = size;
        ByteLineFeed feed = lines.feed();
        QByteArray piece(kPiece, Qt::Uninitialized);
        // A file still growing (today's daily file) is read to its end, whatever its size said.
        while (!cancelled) {
            if (beforePiece)
                beforePiece();
            const qint64 got = file.read(piece.data(), kPiece);
            if (got < 0) {
                result = Result::failure(file.errorString());
                lines = SampleLines();
                return;
            }
            if (got == 0) {
                feed.finish();
                return;
            }
            feed.add(QByteArrayView(piece.constData(), got));
            done += got;
        }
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
