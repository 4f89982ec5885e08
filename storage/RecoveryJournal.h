#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

/// The kept sample lines that no daily file holds yet, on disk as they come, so that a program
/// killed or a power cut between two periodic saves loses none of them.
///
/// One line each, Windows-1251, each followed by CR LF. A line reaches the system at once, so a
/// killed program loses nothing; it is forced to the disk at most once a second (the first
/// line at once, later ones within the second), so a power cut loses at most the last second
/// and a line a second costs one disk write a second, not one per line. Failures are silent:
/// the lines are still waiting in memory for the daily file.
///
/// While a save is under way the journal starts with one more line, its save mark,
/// "#save yyyy-mm-dd.txt N": the daily file in the same folder and its size N before the save
/// appended the journal's lines to it, so that a start after a crash inside the save writes
/// only the lines the file does not hold yet.
class RecoveryJournal : public QObject {
    Q_OBJECT
public:
    /// Where a save was putting the journal's lines.
    struct SaveMark {
        /// The daily file's name, in the journal's folder.
        QString fileName;
        /// Its size before the save.
        qint64 sizeBefore = 0;

        bool operator==(const SaveMark&) const = default;
    };

    /// The journal at `path`; its folder is created (one level) at the first write.
    explicit RecoveryJournal(const QString& path, QObject* parent = nullptr);

    /// The whole sample lines the journal holds on disk, its save mark aside; a last line
    /// without its CR LF was cut short and is left out.
    QStringList lines() const;

    /// The save mark, when a save was under way.
    std::optional<SaveMark> saveMark() const;

    /// Adds one line.
    void append(QStringView line);

    /// Makes the journal hold exactly these lines, after the mark when one is given, forced to
    /// the disk at once: what a save step has just written must not come back after a crash.
    /// The change is whole or none: a crash leaves the old journal or the new one.
    void replace(const QStringList& lines, const std::optional<SaveMark>& mark = std::nullopt);

private:
    QByteArray wholeLines() const;
    bool openFile();
    void requestSync();
    void sync();

    QFile m_file;
    QTimer m_syncTimer;
    bool m_syncDue = false;
};
