#include "storage/DailyStatistics.h"

#include "base/IniFile.h"

#include "base/Clock.h"
#include "base/CodePage1251.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool syncToDisk(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

DailyStatistics::DailyStatistics(const QString& folder, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_clock(clock)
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
    m_pending += u"\r\n";
    m_pending += line;
}

QString DailyStatistics::todaysFilePath() const
{
    const QString name = m_clock.now().date().toString(QStringLiteral("yyyy-MM-dd"));
    return QDir(m_folder).filePath(QStringLiteral("log/%1.txt").arg(name));
}

bool DailyStatistics::runSaveStep()
{
    QDir folder(m_folder);
    if (!folder.exists(QStringLiteral("log")) && !folder.mkdir(QStringLiteral("log")))
        return false;

    QFile file(todaysFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (m_pending.isEmpty())
        return true;

    // A half-written save would be written again in full next time; cut it back instead,
    // so that no line ever appears twice.
    const qint64 sizeBefore = file.size();
    const QByteArray bytes = CodePage1251::encode(m_pending);
    if (file.write(bytes) != bytes.size() || !syncToDisk(file)) {
        file.resize(sizeBefore);
        return false;
    }
    m_pending.clear();
    return true;
}

void DailyStatistics::loadSettings(const IniFile& settings)
{
    setSaveInterval(settings.readInteger(u"LogFile", u"Time", 0));
}
