#pragma once

#include "base/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class SampleLog;

/// "Открыть..": replaces the sample log by the lines of a text file (Windows-1251, lines split
/// at CR LF, CR or LF) and clears its modified mark.
///
/// Only a regular file is read, and only when the free memory can hold it; anything else is a
/// failure that says why. The file is read whole, in pieces, straight into the log's lines (no
/// copy of the file is held) on a thread of its own, so that the window goes on
/// painting and taking samples while weeks of them come in from disk, and so that the open can
/// be given up. A file of weeks is read in a few parts at once, each on a thread of its own. The
/// log is replaced only once the whole file is in: a failed or cancelled open leaves it exactly as
/// it was. Sample lines appended while the file was being read follow the file's lines, as they
/// would have had the open taken no time.
class LogFileOpener : public QObject {
    Q_OBJECT
public:
    explicit LogFileOpener(SampleLog& log, QObject* parent = nullptr);

    /// Gives up an open under way; its thread ends by itself after the piece it is reading.
    ~LogFileOpener() override;

    /// Starts opening path; an open under way is given up first. openFinished follows, on
    /// this object's thread, unless the open is cancelled.
    void open(const QString& path);

    /// Gives the open up, leaving the log as it is; openFinished does not follow.
    void cancel();

    bool isOpening() const { return m_job != nullptr; }

    /// Bytes of the file read so far by the open under way.
    qint64 bytesRead() const;

    /// Size of the file of the open under way, as it was when opened; 0 before or unknown.
    qint64 bytesTotal() const;

Q_SIGNALS:
    /// An open has started.
    void openStarted(const QString& path);

    /// An open ended: the log holds the file, or the failure carries the system's message and
    /// the log is as it was.
    void openFinished(const Result& result);

private:
    friend class TestLogFileOpener;
    struct Job;

    void finish(const std::shared_ptr<Job>& job);

    SampleLog& m_log;
    std::shared_ptr<Job> m_job;
    /// Sample lines appended while the open was under way.
    QStringList m_arrived;
    /// Called on a reading thread before each piece is read: where the tests hold an open.
    std::function<void()> m_beforePiece;
    /// How large a part of a file one thread reads, where the tests make it small.
    std::optional<qint64> m_partBytes;
};
