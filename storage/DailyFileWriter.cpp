#include "storage/DailyFileWriter.h"

#include "base/Clock.h"
#include "base/CodePage1251.h"
#include "base/TextLines.h"
#include "base/WriteAll.h"
#include "storage/DiskSync.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

/// How much of the encoded buffer is whole lines when `reached` bytes of it were written: each
/// line goes out after its line break, so a line ends where the next break begins.
qsizetype wholeLines(QByteArrayView bytes, qint64 reached)
{
    if (reached >= bytes.size())
        return bytes.size();
    if (reached <= 0)
        return 0;
    return std::max<qsizetype>(0, bytes.lastIndexOf("\r\n", qsizetype(reached)));
}

} // namespace

DailyFileWriter::DailyFileWriter(const QString& folder, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_clock(clock)
    // A child, so that it moves to the writer's thread with its file and timer.
    , m_journal(QDir(folder).filePath(QStringLiteral("log/pending.journal")), this)
{}

void DailyFileWriter::addSample(QStringView line)
{
    m_pending += TextLines::kCrLf;
    m_pending += line;
    m_journal.append(line);
}

DailyFileWriter::Recovery DailyFileWriter::recoverJournal()
{
    Recovery recovery;
    JournalRecovery& outcome = recovery.journal;
    const QFileInfo journal(m_journal.path());
    if (!journal.isFile() || journal.size() == 0)
        return recovery;
    // Before anything else: a journal the disk refuses to rewrite takes the next line as well.
    outcome.cutLineDropped = m_journal.dropCutLine();

    // Set aside as they come; the file is made only for a first line to go there.
    QFile rejectedFile(QDir(m_folder).filePath(
        QStringLiteral("log/journal-rejected-%1.txt")
            .arg(m_clock.now().toString(QStringLiteral("yyyy-MM-dd-HHmmss")))));
    const auto setAside = [&](QByteArrayView line) {
        ++outcome.rejected;
        if (rejectedFile.isOpen() || rejectedFile.open(QIODevice::WriteOnly | QIODevice::Append))
            rejectedFile.write(line.toByteArray() + "\r\n");
    };
    const auto finish = [&] {
        if (rejectedFile.isOpen() && rejectedFile.flush())
            outcome.rejectedFile = rejectedFile.fileName();
        return recovery;
    };

    const qsizetype skip = linesAlreadySaved();
    QFile file(todaysFilePath());
    const qint64 sizeBefore = QFileInfo(file).size();
    // The daily file is appended to only once the journal, marked with its size, is on the
    // disk: a crash in the replay then writes no line twice.
    const std::optional<RecoveryJournal::Scan> marked =
        m_journal.rewriteSamples(skip, {QFileInfo(file).fileName(), sizeBefore}, setAside);
    if (!marked) {
        // The lines wait in memory for the save step, which marks the journal before it
        // writes. What the refused rewrite had set aside is set aside again.
        outcome.rejected = 0;
        if (rejectedFile.isOpen())
            rejectedFile.resize(0);
        const RecoveryJournal::Scan taken = takeJournalLines(skip, setAside);
        outcome.recovered = std::max<qsizetype>(0, taken.lines - skip);
        outcome.cutLineDropped |= taken.cutLineDropped;
        if (!m_pending.isEmpty())
            recovery.save = save();
        return finish();
    }
    stepDone();
    outcome.recovered = marked->lines;
    outcome.cutLineDropped |= marked->cutLineDropped;
    const qsizetype saved =
        outcome.recovered > 0 &&
                file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
            ? replayJournal(file, sizeBefore)
            : 0;
    if (saved > 0)
        stepDone();
    if (saved < outcome.recovered) {
        // What the disk refused waits for the next save, as the lines of any refused save.
        takeJournalLines(saved, [](QByteArrayView) {});
        // A journal that keeps its mark still says which of its lines the file holds.
        if (const Result rest = m_journal.replace(
                TextLines::split(QStringView(m_pending).mid(TextLines::kCrLf.size())));
            !rest)
            qCWarning(storageLog).noquote() << "Journal not rewritten:" << rest.message();
        return finish();
    }
    if (const Result emptied = m_journal.replace({}); !emptied)
        qCWarning(storageLog).noquote() << "Journal not emptied:" << emptied.message();
    stepDone();
    return finish();
}

qsizetype DailyFileWriter::replayJournal(QFile& file, qint64 sizeBefore)
{
    constexpr qsizetype kWriteBytes = 1024 * 1024;
    QByteArray bytes;
    qsizetype saved = 0;
    qint64 reached = 0;
    bool whole = true;
    const auto write = [&] {
        const qint64 written = writeAll(file, bytes);
        const qsizetype kept = written == bytes.size() ? bytes.size() : wholeLines(bytes, written);
        // Each line follows its CR LF.
        saved += QByteArrayView(bytes).first(kept).count("\r\n");
        reached += kept;
        whole = kept == bytes.size();
        // What the system said of a short write (a full disk), before the resize clears it.
        if (!whole)
            qCWarning(storageLog).noquote()
                << "Journal replay refused:" << file.fileName() << "-" << file.errorString();
        bytes.resize(0);
        return whole;
    };
    m_journal.scan(
        [&](QByteArrayView line) {
            bytes += "\r\n";
            bytes += line;
            return bytes.size() < kWriteBytes || write();
        },
        [](QByteArrayView) {});
    if (whole && !bytes.isEmpty())
        write();
    if ((!whole && !file.resize(sizeBefore + reached)) || !DiskSync::syncToDisk(file)) {
        file.resize(sizeBefore);
        return 0;
    }
    return saved;
}

RecoveryJournal::Scan
DailyFileWriter::takeJournalLines(qsizetype skip, const RecoveryJournal::RejectedTake& rejected)
{
    qsizetype seen = 0;
    return m_journal.scan(
        [&](QByteArrayView line) {
            if (seen++ >= skip) {
                m_pending += TextLines::kCrLf;
                m_pending += CodePage1251::decode(line);
            }
            return true;
        },
        rejected);
}

qsizetype DailyFileWriter::linesAlreadySaved()
{
    const std::optional<RecoveryJournal::SaveMark> mark = m_journal.saveMark();
    if (!mark)
        return 0;
    QFile file(QDir(m_folder).filePath(QStringLiteral("log/") + mark->fileName));
    if (!file.exists() || !file.open(QIODevice::ReadWrite) || file.size() <= mark->sizeBefore ||
        !file.seek(mark->sizeBefore))
        return 0;
    // What follows the mark is the start of the journal's lines, unless another hand wrote
    // there: then it is no part of them, and they all go out again.
    const qint64 tail = file.size() - mark->sizeBefore;
    qint64 compared = 0;
    qint64 whole = 0;
    qsizetype lines = 0;
    bool agrees = true;
    m_journal.scan(
        [&](QByteArrayView line) {
            const QByteArray expected = "\r\n" + line.toByteArray();
            const QByteArray there = file.read(std::min<qint64>(expected.size(), tail - compared));
            compared += there.size();
            agrees = expected.startsWith(there);
            if (!agrees || there.size() < expected.size())
                return false;
            whole += there.size();
            ++lines;
            return compared < tail;
        },
        [](QByteArrayView) {});
    if (!agrees || compared < tail)
        return 0;
    // A line cut by a power cut goes, to come again whole.
    if (whole < tail && !file.resize(mark->sizeBefore + whole))
        return 0;
    return lines;
}

QString DailyFileWriter::todaysFilePath() const
{
    const QString name = m_clock.now().date().toString(QStringLiteral("yyyy-MM-dd"));
    return QDir(m_folder).filePath(QStringLiteral("log/%1.txt").arg(name));
}

DailyFileWriter::SaveOutcome DailyFileWriter::save()
{
    QDir folder(m_folder);
    if (!folder.exists(QStringLiteral("log")) && !folder.mkdir(QStringLiteral("log")))
        return {false, 0,
                QStringLiteral("Unable to write to ") + folder.filePath(QStringLiteral("log"))};

    // Unbuffered, so that what a full disk took is what the file's size says.
    QFile file(todaysFilePath());
    const auto failure = [&file] {
        return file.fileName() + QStringLiteral(": ") + file.errorString();
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return {false, 0, failure()};
    if (m_pending.isEmpty())
        return {true, 0, {}};

    const qint64 sizeBefore = file.size();
    const QByteArray bytes = CodePage1251::encode(m_pending);
    const QStringList lines = TextLines::split(QStringView(m_pending).mid(TextLines::kCrLf.size()));
    // A crash from here on leaves the journal knowing how much of it the file already holds;
    // a journal without that knowledge would put every line the file takes in a second time.
    if (const Result marked = m_journal.replace(
            lines, RecoveryJournal::SaveMark{QFileInfo(file).fileName(), sizeBefore});
        !marked)
        return {false, 0, marked.message()};
    stepDone();
    const bool whole = writeAll(file, bytes) == bytes.size();
    // What the system said of a short write (a full disk), before the resize below clears it.
    const QString writeFailure = whole ? QString() : failure();
    stepDone();
    // Of a save cut short, keep the whole lines that went out and cut off the piece of the
    // next one: a save of the whole buffer would never fit again on a disk that stays nearly
    // full, and a line written twice or cut would spoil the file.
    const qsizetype saved = whole ? bytes.size() : wholeLines(bytes, file.size() - sizeBefore);
    if ((!whole && !file.resize(sizeBefore + saved)) || !DiskSync::syncToDisk(file)) {
        const QString reason = failure();
        file.resize(sizeBefore);
        return {false, 0, reason};
    }
    stepDone();
    if (saved == 0)
        return {false, 0, writeFailure};
    // One character of the buffer is one byte of the code page; each line follows its CR LF.
    const qsizetype linesSaved = QStringView(m_pending).first(saved).count(TextLines::kCrLf);
    m_pending.remove(0, saved);
    // A journal that keeps its old mark still says which of its lines the file holds.
    const Result rest =
        m_journal.replace(TextLines::split(QStringView(m_pending).mid(TextLines::kCrLf.size())));
    if (!rest)
        return {false, linesSaved, rest.message()};
    stepDone();
    return {whole, linesSaved, writeFailure};
}

void DailyFileWriter::stepDone()
{
    if (m_stepObserver)
        m_stepObserver();
}
