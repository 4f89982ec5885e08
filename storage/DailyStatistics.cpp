#include "storage/DailyStatistics.h"

#include "base/IniFile.h"

#include "base/Clock.h"
#include "base/CodePage1251.h"
#include "base/TextLines.h"
#include "storage/DiskSync.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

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
    if (!lines.isEmpty())
        runSaveStep();
    return int(lines.size());
}

QString DailyStatistics::todaysFilePath() const
{
    const QString name = m_clock.now().date().toString(QStringLiteral("yyyy-MM-dd"));
    return QDir(m_folder).filePath(QStringLiteral("log/%1.txt").arg(name));
}

bool DailyStatistics::runSaveStep()
{
    QDir folder(m_folder);
    if (!folder.exists(QStringLiteral("log")) && !folder.mkdir(QStringLiteral("log"))) {
        qCWarning(storageLog).noquote()
            << "Daily save refused: cannot make" << folder.filePath(QStringLiteral("log"));
        return false;
    }

    // Unbuffered, so that what a full disk took is what the file's size says.
    QFile file(todaysFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        qCWarning(storageLog).noquote()
            << "Daily save refused:" << file.fileName() << "-" << file.errorString();
        return false;
    }
    if (m_pending.isEmpty())
        return true;

    const qint64 sizeBefore = file.size();
    const QByteArray bytes = CodePage1251::encode(m_pending);
    const bool whole = file.write(bytes) == bytes.size();
    // Of a save cut short, keep the whole lines that went out and cut off the piece of the
    // next one: a save of the whole buffer would never fit again on a disk that stays nearly
    // full, and a line written twice or cut would spoil the file.
    const qsizetype saved = whole ? bytes.size() : wholeLines(bytes, file.size() - sizeBefore);
    if (!whole)
        qCWarning(storageLog).noquote()
            << "Daily save cut short:" << file.fileName() << "- took" << file.size() - sizeBefore
            << "of" << bytes.size() << "bytes:" << file.errorString();
    if ((!whole && !file.resize(sizeBefore + saved)) || !DiskSync::syncToDisk(file)) {
        qCWarning(storageLog).noquote()
            << "Daily save undone:" << file.fileName() << "-" << file.errorString();
        file.resize(sizeBefore);
        return false;
    }
    if (saved == 0)
        return false;
    // One character of the buffer is one byte of the code page.
    m_pending.remove(0, saved);
    m_journal.replace(TextLines::split(QStringView(m_pending).mid(TextLines::kCrLf.size())));
    return whole;
}

void DailyStatistics::loadSettings(const IniFile& settings)
{
    setSaveInterval(settings.readInteger(u"LogFile", u"Time", 0));
}
