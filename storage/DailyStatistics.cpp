/*
 * Hands the disk work to a writer on a second thread and keeps the timer, the line queue and the
 * failure state on this object's own thread, so none of them needs a lock. Calls posted to the
 * writer run in the order they were posted, and what they find comes back as calls posted to this
 * object. A line waits in m_onTheirWay until keepUpTo() emits it.
 */
#include "storage/DailyStatistics.h"

#include "base/Clock.h"
#include "base/IniFile.h"
#include "storage/StorageLog.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A failed save stays silent (a file locked for a moment by another program) until saves
// have kept failing this long.
constexpr qint64 kFailingTold = 10 * 60;

} // namespace

DailyStatistics::DailyStatistics(const QString& folder, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_writer(new DailyFileWriter(folder, clock))
{
    m_timer.setObjectName(QStringLiteral("TimerSaveFile"));
    connect(&m_timer, &QTimer::timeout, this, &DailyStatistics::startSave);
    m_thread.setObjectName(QStringLiteral("DailyFiles"));
    // The writer was made without a parent because Qt refuses to move an object that has one.
    m_writer->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    m_thread.start();
}

DailyStatistics::~DailyStatistics()
{
    // Empty work is a barrier: the calls posted earlier finish before quit() ends the event loop,
    // which would otherwise leave them undone.
    waitForWriter([] {});
    m_thread.quit();
    m_thread.wait();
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

void DailyStatistics::addSample(const QString& line)
{
    // Nothing may overtake a line still on its way.
    if (m_saveInterval == 0 && m_onTheirWay.isEmpty()) {
        Q_EMIT sampleKept(line);
        return;
    }
    m_onTheirWay.append(line);
    const qint64 number = ++m_lastSent;
    // Fixed at the call, as the interval may change before the writer gets there. With saving off,
    // the line passes through only to keep its place.
    const bool journalled = m_saveInterval != 0;
    QMetaObject::invokeMethod(m_writer, [this, line, number, journalled] {
        if (journalled)
            m_writer->addSample(line);
        QMetaObject::invokeMethod(this, [this, number] { keepUpTo(number); });
    });
}

void DailyStatistics::keepUpTo(qint64 number)
{
    // A wait for the writer gives back everything before it; the writer's word comes later.
    while (m_lastKept < number) {
        ++m_lastKept;
        Q_EMIT sampleKept(m_onTheirWay.takeFirst());
    }
}

JournalRecovery DailyStatistics::recoverJournal()
{
    DailyFileWriter::Recovery recovery;
    waitForWriter([&] { recovery = m_writer->recoverJournal(); });
    if (recovery.save)
        trackFailures(*recovery.save);
    return recovery.journal;
}

QString DailyStatistics::pendingText() const
{
    QString pending;
    waitForWriter([&] { pending = m_writer->pendingText(); });
    return pending;
}

bool DailyStatistics::runSaveStep()
{
    DailyFileWriter::SaveOutcome outcome;
    waitForWriter([&] { outcome = m_writer->save(); });
    keepUpTo(m_lastSent);
    trackFailures(outcome);
    return outcome.whole;
}

void DailyStatistics::startSave()
{
    QMetaObject::invokeMethod(m_writer, [this] {
        const DailyFileWriter::SaveOutcome outcome = m_writer->save();
        QMetaObject::invokeMethod(this, [this, outcome] { trackFailures(outcome); });
    });
}

void DailyStatistics::setSaveStepObserver(std::function<void()> observer)
{
    waitForWriter([&] { m_writer->setSaveStepObserver(std::move(observer)); });
}

void DailyStatistics::waitForWriter(const std::function<void()>& work) const
{
    // Blocks until the work is done, so callers may capture locals by reference. Called on the
    // writer's own thread it would deadlock.
    QMetaObject::invokeMethod(m_writer, work, Qt::BlockingQueuedConnection);
}

void DailyStatistics::trackFailures(const DailyFileWriter::SaveOutcome& outcome)
{
    const QDateTime now = m_clock.now();
    if (!outcome.whole) {
        qCWarning(storageLog).noquote() << "Daily save refused:" << outcome.reason;
        if (!m_failingSince) {
            m_failingSince = now;
            m_lateLines = 0;
        }
        // Even a refused save may have stored some lines: 3 and 4 from two such saves, then 10
        // from a whole one, are reported as 17.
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

void DailyStatistics::loadSettings(const IniFile& settings)
{
    setSaveInterval(settings.read(kSaveIntervalKey));
}
