#include "storage/DailyStatistics.h"

#include "base/IniFile.h"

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
#include <limits>
#include <utility>

namespace {

// A failed save stays silent (a file locked for a moment by another program) until saves
// have kept failing this long.
constexpr qint64 kFailingTold = 10 * 60;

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

DailyStatistics::DailyStatistics(const QString& folder, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_clock(clock)
    , m_journal(QDir(folder).filePath(QStringLiteral("log/pending.journal")))
{
    m_timer.setObjectName(QStringLiteral("TimerSaveFile"));
    connect(&m_timer, &QTimer::timeout, this, &DailyStatistics::runSaveStep);
}

void DailyStatistics::setSaveInterval(int minutes)
{
    m_saveInterval = minutes;
    if (minutes == 0) {
        m_timer.stop();
        return;
    }
    // A hand-edited settings file may hold any number; the timer takes 1 minute to ~24 days.
    constexpr int kMaxMinutes = std::numeric_limits<int>::max() / 60000;
    m_timer.start(std::clamp(minutes, 1, kMaxMinutes) * 60000);
}

void DailyStatistics::addSample(QStringView line)
{
    if (m_saveInterval == 0)
        return;
    m_pending += TextLines::kCrLf;
    m_pending += line;
    m_journal.append(line);
}

int DailyStatistics::recoverJournal()
{
    const QStringList lines = m_journal.lines();
    for (const QString& line : lines) {
        m_pending += TextLines::kCrLf;
        m_pending += line;
    }
    // One character of the buffer is one byte of the code page.
    const qsizetype alreadySaved = linesAlreadySaved();
    const qsizetype recovered =
        lines.size() - QStringView(m_pending).first(alreadySaved).count(TextLines::kCrLf);
    m_pending.remove(0, alreadySaved);
    if (!m_pending.isEmpty())
        runSaveStep();
    else if (!lines.isEmpty())
        m_journal.replace({});
    return int(recovered);
}

qsizetype DailyStatistics::linesAlreadySaved()
{
    const std::optional<RecoveryJournal::SaveMark> mark = m_journal.saveMark();
    if (!mark)
        return 0;
    QFile file(QDir(m_folder).filePath(QStringLiteral("log/") + mark->fileName));
    const QByteArray bytes = CodePage1251::encode(m_pending);
    if (!file.exists() || !file.open(QIODevice::ReadWrite) || file.size() <= mark->sizeBefore ||
        file.size() - mark->sizeBefore > bytes.size() || !file.seek(mark->sizeBefore))
        return 0;
    // What follows the mark is the start of the journal's lines, unless another hand wrote
    // there: then it is no part of them, and they all go out again.
    const QByteArray there = file.readAll();
    if (!bytes.startsWith(there))
        return 0;
    // A line cut by a power cut goes, to come again whole.
    const qsizetype whole = wholeLines(bytes, there.size());
    if (whole < there.size() && !file.resize(mark->sizeBefore + whole))
        return 0;
    return whole;
}

QString DailyStatistics::todaysFilePath() const
{
    const QString name = m_clock.now().date().toString(QStringLiteral("yyyy-MM-dd"));
    return QDir(m_folder).filePath(QStringLiteral("log/%1.txt").arg(name));
}

bool DailyStatistics::runSaveStep()
{
    const SaveOutcome outcome = writePending();
    trackFailures(outcome);
    return outcome.whole;
}

DailyStatistics::SaveOutcome DailyStatistics::writePending()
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
    // A crash from here on leaves the journal knowing how much of it the file already holds.
    m_journal.replace(lines, RecoveryJournal::SaveMark{QFileInfo(file).fileName(), sizeBefore});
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
    m_journal.replace(TextLines::split(QStringView(m_pending).mid(TextLines::kCrLf.size())));
    stepDone();
    return {whole, linesSaved, writeFailure};
}

void DailyStatistics::trackFailures(const SaveOutcome& outcome)
{
    const QDateTime now = m_clock.now();
    if (!outcome.whole) {
        qCWarning(storageLog).noquote() << "Daily save refused:" << outcome.reason;
        if (!m_failingSince) {
            m_failingSince = now;
            m_lateLines = 0;
        }
        m_lateLines += outcome.linesSaved;
        if (!m_failingTold && m_failingSince->secsTo(now) >= kFailingTold) {
            m_failingTold = true;
            Q_EMIT savesFailing(outcome.reason);
        }
        return;
    }
    if (!m_failingSince)
        return;
    m_failingSince.reset();
    if (std::exchange(m_failingTold, false))
        Q_EMIT savesResumed(m_lateLines + outcome.linesSaved);
}

void DailyStatistics::stepDone()
{
    if (m_stepObserver)
        m_stepObserver();
}

void DailyStatistics::loadSettings(const IniFile& settings)
{
    setSaveInterval(settings.read(kSaveIntervalKey));
}
