/*
 * Steps a model incubator through the plan's time and writes its readings as daily text files.
 * Each sample goes from the model through packet encoding and decoding to a text line in
 * m_pending, which save() appends to a file at each save time. A power cut empties m_pending. All
 * times are milliseconds from the first midnight, and the first failed save ends the run.
 */
#include "programs/simulator/DailyFileSimulation.h"

#include "base/CodePage1251.h"
#include "intake/ControllerPacket.h"
#include "intake/SampleText.h"
#include "programs/simulator/IncubatorModel.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

constexpr qint64 kDayMs = 86400000;

} // namespace

DailyFileSimulation::DailyFileSimulation(Plan plan)
    : m_plan(std::move(plan))
{}

bool DailyFileSimulation::within(const QList<int>& days, QTime start, int minutes,
                                 qint64 atMs) const
{
    for (const int day : days) {
        // Day 3 with a start of 02:40 gives 2 * 86400000 + 9600000 = 182400000; 150 minutes later,
        // at 191400000, the window is already over.
        const qint64 fromMs = qint64(day - 1) * kDayMs + start.msecsSinceStartOfDay();
        if (atMs >= fromMs && atMs < fromMs + qint64(minutes) * 60000)
            return true;
    }
    return false;
}

QDateTime DailyFileSimulation::wallClock(qint64 ms) const
{
    // Kept as UTC so that the wall-clock time is taken as it stands: asking the system for
    // the local offset of every sample would take most of the run.
    return QDateTime(m_plan.firstDay.addDays(ms / kDayMs),
                     QTime::fromMSecsSinceStartOfDay(int(ms % kDayMs)), Qt::UTC);
}

Result DailyFileSimulation::save(qint64 atMs)
{
    if (m_pending.isEmpty())
        return Result();
    const QString path =
        QDir(m_plan.logFolder)
            .filePath(wallClock(atMs).date().toString(QStringLiteral("yyyy-MM-dd")) +
                      QStringLiteral(".txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        file.write(m_pending) != m_pending.size() || !file.flush())
        return Result::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (!m_files.contains(path))
        m_files.append(path);
    // Reached only once the lines are flushed, so a failed save does not drop them.
    m_pending.clear();
    return Result();
}

Result DailyFileSimulation::run()
{
    if (!QDir().mkpath(m_plan.logFolder))
        return Result::failure(QStringLiteral("cannot make the folder %1").arg(m_plan.logFolder));

    IncubatorModel model(m_plan.seed, m_plan.turnEverySeconds, m_plan.excursionEverySeconds);
    const double step = 1.0 / m_plan.samplesPerSecond;
    const qint64 endMs = QDateTime(m_plan.firstDay, QTime(0, 0)).msecsTo(m_plan.end);
    const qint64 saveEveryMs = qint64(m_plan.saveEveryMinutes) * 60000;
    qint64 nextSaveMs = saveEveryMs;
    bool powered = true;

    for (qint64 n = 0;; ++n) {
        // Computed from n, not summed, so rounding does not build up: three samples a second fall
        // at 0, 333, 667 and 1000.
        const qint64 nowMs = std::llround(double(n) * step * 1000);
        if (nowMs >= endMs)
            break;
        // Saving comes before this moment's sample is added, so a save at midnight puts the
        // previous day's last lines into the new day's file.
        while (powered && nowMs >= nextSaveMs) {
            if (Result saved = save(nextSaveMs); !saved)
                return saved;
            nextSaveMs += saveEveryMs;
        }

        const bool cut =
            within(m_plan.powerCutDays, m_plan.powerCutStart, m_plan.powerCutMinutes, nowMs);
        // Equal values mean a change: a cut beginning while powered, or power returning after one.
        if (cut == powered) {
            powered = !cut;
            model.setPowered(powered);
            m_pending.clear();
            nextSaveMs = nowMs + saveEveryMs;
        }
        model.setHeaterBroken(within(m_plan.heaterFaultDays, m_plan.heaterFaultStart,
                                     m_plan.heaterFaultMinutes, nowMs));

        // The model advances without power too, so its air keeps cooling during the cut.
        const QByteArray bytes = model.advance(step).encode();
        if (!powered)
            continue;
        ControllerPacket::Bytes packet;
        std::copy(bytes.begin(), bytes.end(), packet.begin());
        const auto readings = ControllerPacket::decode(packet);
        if (!readings)
            continue;
        m_pending += "\r\n";
        m_pending += CodePage1251::encode(sampleLine(*readings, wallClock(nowMs)));
    }
    // The monitor's own save step as it closes, just before the end: a run that ends at
    // midnight closes on its last day, so the next day's file is never begun.
    return powered ? save(endMs - 1) : Result();
}
