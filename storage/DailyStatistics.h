#pragma once

#include "base/SettingKey.h"
#include "storage/DailyFileWriter.h"
#include "storage/JournalRecovery.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <functional>
#include <optional>

class Clock;
class IniFile;

/// The periodic save of kept sample lines to one file per day, log/yyyy-mm-dd.txt in a
/// given folder (the executable's), Windows-1251 with CR LF, with the recovery journal that
/// keeps the lines not yet saved (DailyFileWriter tells how).
///
/// Owns the save interval and its timer, and a thread of its own where the writer does every
/// write and fsync, in the order they were asked for: a slow disk never holds up the caller.
/// A kept line reaches the journal there before sampleKept() gives it back to be shown.
class DailyStatistics : public QObject {
    Q_OBJECT
public:
    /// The save interval in minutes; the settings dialog offers 0 to 60.
    static constexpr SettingKey<int> kSaveIntervalKey{u"LogFile", u"Time", 0, 0, 60};

    DailyStatistics(const QString& folder, const Clock& clock, QObject* parent = nullptr);
    /// Waits for the writes asked for, then ends the writer's thread.
    ~DailyStatistics() override;

    /// Minutes between periodic saves; 0 switches periodic saving off (and the timer with it).
    void setSaveInterval(int minutes);
    int saveInterval() const { return m_saveInterval; }

    /// Takes the save interval from `LogFile`/`Time` (default 0).
    void loadSettings(const IniFile& settings);

    /// A kept sample line: buffered and journalled while periodic saving is on. sampleKept()
    /// gives it back once the journal holds it, or at once when there is nothing to journal
    /// and nothing on its way there.
    void addSample(const QString& line);

    /// At start, before any sample: the writer's recovery (DailyFileWriter::recoverJournal()),
    /// waited for.
    JournalRecovery recoverJournal();

    /// The text waiting for the next save, once the writes asked for are done.
    QString pendingText() const;

    /// The file a save made now would append to.
    QString todaysFilePath() const { return m_writer->todaysFilePath(); }

    /// The save step, once at exit: waits for the writes asked for and for the save, and
    /// returns whether the whole buffer reached the disk. The timer's saves are the same, but
    /// waited for by nobody. A failure is silent to the user until saves have kept failing for
    /// ten minutes by the clock: then savesFailing() tells it once.
    bool runSaveStep();

    /// The save timer, for inspection: active only while the interval is not 0.
    const QTimer& saveTimer() const { return m_timer; }

    /// The writer's seam for tests of a crash inside the save; called on the writer's thread.
    void setSaveStepObserver(std::function<void()> observer);

Q_SIGNALS:
    /// A line addSample() took, in their order, now in the journal while saving is on.
    void sampleKept(const QString& line);
    /// Saves have kept failing for ten minutes; the reason is the latest failure's (the file
    /// and the system's message). Told once until savesResumed().
    void savesFailing(const QString& reason);
    /// The first whole save after savesFailing(): lateLines went to the daily files since the
    /// failures began.
    void savesResumed(qsizetype lateLines);

private:
    /// Runs work on the writer's thread after what was asked before, and waits for it.
    void waitForWriter(const std::function<void()>& work) const;
    /// The timer's save, not waited for.
    void startSave();
    /// Gives back the lines up to the numbered one.
    void keepUpTo(qint64 number);
    void trackFailures(const DailyFileWriter::SaveOutcome& outcome);

    const Clock& m_clock;
    int m_saveInterval = 0;
    QTimer m_timer;
    QThread m_thread;
    DailyFileWriter* m_writer = nullptr; // lives on m_thread
    // Lines on their way through the writer, the last one's number and the last given back.
    QStringList m_onTheirWay;
    qint64 m_lastSent = 0;
    qint64 m_lastKept = 0;
    std::optional<QDateTime> m_failingSince;
    bool m_failingTold = false;
    qsizetype m_lateLines = 0;
};
