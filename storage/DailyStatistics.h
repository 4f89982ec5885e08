#pragma once

#include "base/SettingKey.h"
#include "storage/RecoveryJournal.h"

#include <QObject>
#include <QString>
#include <QTimer>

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
/// a run that did not end in order reach the daily file at the next start.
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

    /// At start, before any sample: the lines a run that did not end in order left in the
    /// journal go to today's file through the save step. Gives how many there were.
    int recoverJournal();

    /// The text waiting for the next save.
    QString pendingText() const { return m_pending; }

    /// The file a save made now would append to.
    QString todaysFilePath() const;

    /// The save step, run by the timer and once at exit. Creates the folder "log" (one
    /// level) and today's file when missing, even with nothing to write. Returns whether the
    /// whole buffer reached the disk; a failure is silent to the user by design.
    bool runSaveStep();

    /// The save timer, for inspection: active only while the interval is not 0.
    const QTimer& saveTimer() const { return m_timer; }

private:
    QString m_folder;
    const Clock& m_clock;
    int m_saveInterval = 0;
    QString m_pending;
    QTimer m_timer;
    RecoveryJournal m_journal;
};
