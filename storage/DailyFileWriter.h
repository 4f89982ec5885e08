#pragma once

#include "storage/JournalRecovery.h"
#include "storage/RecoveryJournal.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;

/// The disk work of the daily saves, for DailyStatistics, which runs it on a thread of its own:
/// the pending-save buffer, its journal, and the appends to the daily files. Every call but
/// todaysFilePath() comes from that thread.
///
/// Every sample line added goes to the buffer as CR LF followed by the line, so a daily file
/// starts with an empty line and never ends with a line break, and to the journal
/// log/pending.journal. The save appends the buffer to the file of the date of the save (not
/// of the samples), flushed to disk before the lines are let go. A disk that fills up takes the
/// whole lines that fit; the rest wait for the next save. No line is ever written twice or cut:
/// before a save writes, the journal is marked with the daily file's size, and a journal that
/// refuses its mark refuses the save.
class DailyFileWriter : public QObject {
    Q_OBJECT
public:
    /// How a save went.
    struct SaveOutcome {
        /// The whole buffer reached the disk.
        bool whole = false;
        qsizetype linesSaved = 0;
        /// Of a failure: the file and the system's message.
        QString reason;
    };

    /// What the recovery at start did, and the save it ran where the journal could not be
    /// rewritten for the replay.
    struct Recovery {
        JournalRecovery journal;
        std::optional<SaveOutcome> save;
    };

    DailyFileWriter(const QString& folder, const Clock& clock, QObject* parent = nullptr);

    /// A kept sample line, buffered and journalled.
    void addSample(QStringView line);

    /// At start, before any sample: the sample lines a run that did not end in order left in
    /// the journal go to today's file, but for those a save cut short had already put into
    /// the daily file its mark names. The journal is read as a stream, so memory stays
    /// bounded whatever it holds (but for lines a refused write leaves waiting); a line that
    /// is no sample line is set aside in log/journal-rejected-yyyy-mm-dd-hhmmss.txt, a last
    /// line cut short dropped.
    Recovery recoverJournal();

    /// The text waiting for the next save.
    QString pendingText() const { return m_pending; }

    /// The file a save made now would append to; from any thread.
    QString todaysFilePath() const;

    /// Creates the folder "log" (one level) and today's file when missing, even with nothing
    /// to write, and appends the buffer to it.
    SaveOutcome save();

    /// Called after each step of a save that changed a file, while the files are as a program
    /// killed at that moment would leave them: the seam for tests of a crash inside the save.
    void setSaveStepObserver(std::function<void()> observer)
    {
        m_stepObserver = std::move(observer);
    }

private:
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

    const QString m_folder;
    const Clock& m_clock;
    QString m_pending;
    RecoveryJournal m_journal;
    std::function<void()> m_stepObserver;
};
