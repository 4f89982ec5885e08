#pragma once

#include "base/SettingKey.h"
#include "storage/JournalRecovery.h"
#include "storage/RecoveryJournal.h"

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class Clock;
class IniFile;

/// The periodic save of kept sample lines to one file per day, log/yyyy-mm-dd.txt in a
/// given folder (the executable's), Windows-1251 with CR LF.
///
/// Owns the pending-save buffer: while the save interval is not 0, every kept sample line
/// is added to it as CR LF followed by the line, so a daily file starts with an empty line
/// and never ends with a line break. The save step appends the buffer to the file of the
/// date of the save (not of the samples), flushed to disk before the lines are let go. A disk
/// that fills up takes the whole lines that fit; the rest wait for the next save. No line is
/// ever written twice or cut.
///
/// The buffer is also kept in the recovery journal log/pending.journal, so that the lines of
/// a run that did not end in order reach the daily file at the next start, once: before a
/// save writes, the journal is marked with the daily file's size, and a journal that refuses
/// its mark refuses the save.
class DailyStatistics : public QObject {
    Q_OBJECT
public:
    /// The save interval in minutes; the settings dialog offers 0 to 60.
    static constexpr SettingKey<int> kSaveIntervalKey{u"LogFile", u"Time", 0, 0, 60};

    DailyStatistics(const QString& folder, const Clock& clock, QObject* parent = nullptr);

    /// Minutes between periodic saves; 0 switches periodic saving off (and the timer with it).
    void setSaveInterval(int minutes);
    int saveInterval() const { return m_saveInterval; }

    /// Takes the save interval from `LogFile`/`Time` (default 0).
    void loadSettings(const IniFile& settings);

    /// A kept sample line: buffered and journalled while periodic saving is on, ignored
    /// otherwise.
    void addSample(QStringView line);

    /// At start, before any sample: the sample lines a run that did not end in order left in
    /// the journal go to today's file, but for those a save cut short had already put into
    /// the daily file its mark names. The journal is read as a stream, so memory stays
    /// bounded whatever it holds (but for lines a refused write leaves waiting); a line that
    /// is no sample line is set aside in log/journal-rejected-yyyy-mm-dd-hhmmss.txt, a last
    /// line cut short dropped.
    JournalRecovery recoverJournal();

    /// The text waiting for the next save.
    QString pendingText() const { return m_pending; }

    /// The file a save made now would append to.
    QString todaysFilePath() const;

    /// The save step, run by the timer and once at exit. Creates the folder "log" (one
    /// level) and today's file when missing, even with nothing to write. Returns whether the
    /// whole buffer reached the disk. A failure is silent to the user until saves have kept
    /// failing for ten minutes by the clock: then savesFailing() tells it once.
    bool runSaveStep();

    /// The save timer, for inspection: active only while the interval is not 0.
    const QTimer& saveTimer() const { return m_timer; }

    /// Called after each step of a save that changed a file, while the files are as a program
    /// killed at that moment would leave them: the seam for tests of a crash inside the save.
    void setSaveStepObserver(std::function<void()> observer)
    {
        m_stepObserver = std::move(observer);
    }

Q_SIGNALS:
    /// Saves have kept failing for ten minutes; the reason is the latest failure's (the file
    /// and the system's message). Told once until savesResumed().
    void savesFailing(const QString& reason);
    /// The first whole save after savesFailing(): lateLines went to the daily files since the
    /// failures began.
    void savesResumed(qsizetype lateLines);

private:
    struct SaveOutcome {
        bool whole = false;
        qsizetype linesSaved = 0;
        QString reason;
    };

    SaveOutcome writePending();
    void trackFailures(const SaveOutcome& outcome);
    /// Of the journal's sample lines, how many the mark's daily file already holds; a piece
    /// of a line after them is cut off the file.
    qsizetype linesAlreadySaved();
    /// Appends the journal's sample lines to the daily file, which held sizeBefore bytes;
    /// gives how many reached the disk whole.
    qsizetype replayJournal(QFile& file, qint64 sizeBefore);
    /// The journal's sample lines but the first `skip`, into the pending-save buffer.
    RecoveryJournal::Scan takeJournalLines(qsizetype skip,
                                           const RecoveryJournal::RejectedTake& rejected);
    void stepDone();

    QString m_folder;
    const Clock& m_clock;
    int m_saveInterval = 0;
    QString m_pending;
    QTimer m_timer;
    RecoveryJournal m_journal;
    std::function<void()> m_stepObserver;
    std::optional<QDateTime> m_failingSince;
    bool m_failingTold = false;
    qsizetype m_lateLines = 0;
};
