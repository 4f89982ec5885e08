#pragma once

#include "base/Result.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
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

    QString path() const { return m_file.fileName(); }

    /// The longest line the journal gives back as a sample line; a sample line is some 70
    /// bytes.
    static constexpr qsizetype kMaxLineBytes = 256;
    /// How much of a line that is not a sample line is given to be set aside.
    static constexpr qsizetype kRejectedKeptBytes = 4096;

    /// Whether a line of the journal (Windows-1251, its break aside) can be a sample line:
    /// not empty, at most kMaxLineBytes, no control byte, not a mark.
    static bool isSampleLine(QByteArrayView line);

    /// A sample line, as its Windows-1251 bytes without the break; false stops the reading.
    using SampleTake = std::function<bool(QByteArrayView line)>;
    /// A line that is no sample line: up to kRejectedKeptBytes of it.
    using RejectedTake = std::function<void(QByteArrayView line)>;

    /// What a reading of the journal found besides its lines.
    struct Scan {
        /// The sample lines given.
        qsizetype lines = 0;
        /// The last line had no line break: the trace of a write cut short, neither taken
        /// nor rejected.
        bool cutLineDropped = false;
    };

    /// Reads the journal from the disk piece by piece, so that memory stays bounded whatever
    /// it holds: sample() gets every sample line in order, rejected() every other line, the
    /// save mark aside.
    Scan scan(const SampleTake& sample, const RejectedTake& rejected) const;

    /// The save mark, when a save was under way; read from the first line alone.
    std::optional<SaveMark> saveMark() const;

    /// Makes the journal hold `mark` and its sample lines but the first `skip`, without
    /// holding them in memory; rejected() gets the lines left out for not being sample
    /// lines. Whole or none, forced to the disk: gives what it holds now (its lines, whether
    /// a cut last line was dropped), or nothing when the system refused (the journal is then
    /// as it was).
    std::optional<Scan> rewriteSamples(qsizetype skip, const SaveMark& mark,
                                       const RejectedTake& rejected);

    /// Cuts off a last line without its CR LF in place, the trace of a write that never ended,
    /// so that the next line does not run on from it even where the journal cannot be
    /// rewritten. Whether there was one.
    bool dropCutLine();

    /// Adds one line.
    void append(QStringView line);

    /// Makes the journal hold exactly these lines, after the mark when one is given, forced to
    /// the disk at once: what a save step has just written must not come back after a crash.
    /// The change is whole or none: a crash leaves the old journal or the new one. A failure
    /// (the journal's file and the system's reason) leaves the old one.
    Result replace(const QStringList& lines, const std::optional<SaveMark>& mark = std::nullopt);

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
