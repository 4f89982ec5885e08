#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

/// The kept sample lines that no daily file holds yet, on disk as they come, so that a program
/// killed or a power cut between two periodic saves loses none of them.
///
/// One line each, Windows-1251, each followed by CR LF. A line reaches the system at once, so a
/// killed program loses nothing; it is forced to the disk at most once a second (the first
/// line at once, later ones within the second), so a power cut loses at most the last second
/// and a line a second costs one disk write a second, not one per line. Failures are silent:
/// the lines are still waiting in memory for the daily file.
class RecoveryJournal : public QObject {
    Q_OBJECT
public:
    /// The journal at `path`; its folder is created (one level) at the first write.
    explicit RecoveryJournal(const QString& path, QObject* parent = nullptr);

    /// The whole lines the journal holds on disk; a last line without its CR LF was cut short
    /// and is left out.
    QStringList lines() const;

    /// Adds one line.
    void append(QStringView line);

    /// Makes the journal hold exactly these lines, forced to the disk at once: what a save
    /// step has just written must not come back after a crash.
    void replace(const QStringList& lines);

private:
    bool openFile();
    void logRefusal();
    void requestSync();
    void sync();

    QFile m_file;
    QTimer m_syncTimer;
    bool m_syncDue = false;
    bool m_refusalLogged = false;
};
