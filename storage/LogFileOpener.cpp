#include "storage/LogFileOpener.h"

#include "intake/SampleLog.h"

#include <QByteArray>
#include <QFile>
#include <QThread>

#include <atomic>
#include <utility>

namespace {

// Small enough that a cancel is noticed at once, large enough that a piece costs no time.
constexpr qint64 kPiece = qint64(1) << 20;

} // namespace

/// What the reading thread and the opener share; the thread holds a reference of its own, so
/// an opener gone or moved on to another file never leaves it reading into freed memory.
struct LogFileOpener::Job {
    QString path;
    std::atomic<bool> cancelled = false;
    std::atomic<qint64> done = 0;
    std::atomic<qint64> total = 0;
    // Written by the reading thread only, read by the opener once the thread has finished.
    QByteArray bytes;
    Result result;

    void readWhole()
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result = Result::failure(file.errorString());
            return;
        }
        const qint64 size = file.size();
        total = size;
        // A file still growing (today's daily file) is read to its end, whatever its size said.
        bytes.reserve(size + kPiece);
        while (!cancelled) {
            const qsizetype at = bytes.size();
            bytes.resize(at + kPiece);
            const qint64 got = file.read(bytes.data() + at, kPiece);
            if (got < 0) {
                result = Result::failure(file.errorString());
                bytes = QByteArray();
                return;
            }
            bytes.resize(at + got);
            done = bytes.size();
            if (got == 0)
                return;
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
    const QByteArray bytes = std::exchange(job->bytes, {});
    m_log.replaceAllFromCp1251(bytes);
    m_log.setModified(false);
    for (const QString& line : arrived)
        m_log.appendLine(line);
    Q_EMIT openFinished(Result());
}
