/*
 * Turns the session's signals into log lines and a one-line status text. The constructor makes the
 * connections before start() runs the session, so what happens during the start-up is logged too.
 * Readings, alarms, a no-data warning and a change of the connection end in tellStatus(), which
 * builds the text anew from the session's state and m_noData. A refused port is tried again by
 * m_openRetry until it opens. reload() applies the settings file to the running session, and
 * stop() ends the session before stopped() is emitted.
 */
#include "service/MonitorService.h"

#include "alarms/AlarmChannel.h"
#include "base/IniFile.h"
#include "intake/SampleText.h"
#include "service/ServiceLog.h"

#include <QStringList>

#include <utility>

namespace {

// The window's warning has a carriage return between its sentences; a log line has none.
QString oneLine(QString text)
{
    return text.replace(u'\r', u' ');
}

QStringList raisedAlarms(const AlarmState& alarms)
{
    QStringList raised;
    for (AlarmChannel channel : {AlarmChannel::T1, AlarmChannel::T2, AlarmChannel::Humidity}) {
        if (alarms.raised(channel))
            raised.append(alarmTitle(channel));
    }
    if (alarms.noData())
        raised.append(QStringLiteral("no data"));
    return raised;
}

// The parameter is a copy, so the caller's intervals stay as they were. The session keeps the 1
// and puts it in place of a 0 read from the file, at the start and at a reload alike.
MonitorSession::Intervals savingEveryMinuteForZero(MonitorSession::Intervals intervals)
{
    intervals.saveIntervalForZero = 1;
    return intervals;
}

} // namespace

// Members are built in the order the class declares them. m_soundTimer takes parts of m_session
// and m_sound, so both must stay declared before it.
MonitorService::MonitorService(const QString& settingsPath, const QString& dataFolder,
                               const Clock& clock, const MonitorSession::Intervals& intervals,
                               QObject* parent)
    : QObject(parent)
    , m_settingsPath(settingsPath)
    , m_session(dataFolder, clock, savingEveryMinuteForZero(intervals))
    , m_soundTimer(m_session.alarms(), m_session.watchdog(), m_sound)
{
    m_openRetry.setInterval(intervals.reconnectMs);
    // The timer repeats until stopped. A try that fails comes back as portRefused, whose handler
    // stays silent while the timer is active, so the log has one line for the whole row of tries.
    connect(&m_openRetry, &QTimer::timeout, &m_session, [this] {
        if (m_session.port().isConnected())
            m_openRetry.stop();
        else
            m_session.startReceiving();
    });
    connectSession();
    connect(&m_sound, &AlarmSound::problemChanged, this,
            [](const QString&, const QString& problem) {
                // An empty text means that the problem is over.
                if (problem.isEmpty())
                    qCInfo(serviceLog) << "The alarm sound plays again";
                else
                    qCWarning(serviceLog).noquote() << problem;
            });
}

void MonitorService::connectSession()
{
    const MonitorSession* session = &m_session;
    // A packet with a bad checksum does not get here, so it leaves m_noData set. The flag is
    // cleared before tellStatus(), which would otherwise still add "no data now".
    connect(session, &MonitorSession::readingsDecoded, this, [this](const Readings&) {
        m_noData = false;
        tellStatus();
    });
    connect(session, &MonitorSession::checksumFailed, this,
            [] { qCWarning(serviceLog) << "Packet dropped: its checksum does not match"; });
    // A reset emits this signal even when it lowers nothing, so the same list can be logged twice
    // in a row.
    connect(session, &MonitorSession::alarmsChanged, this, [this] {
        const QStringList raised = raisedAlarms(m_session.alarms());
        qCInfo(serviceLog).noquote()
            << "Alarms:"
            << (raised.isEmpty() ? QStringLiteral("none") : raised.join(QStringLiteral(", ")));
        tellStatus();
    });
    // m_noData follows the warning and not the silence itself: when the watchdog is set not to
    // warn, the status goes on showing the last readings without a note.
    connect(session, &MonitorSession::noDataWarned, this,
            [this](bool portOpen, const QString& portName) {
                qCWarning(serviceLog).noquote()
                    << oneLine(NoDataWatchdog::warningText(portOpen, portName));
                m_noData = true;
                tellStatus();
            });
    connect(session, &MonitorSession::samplesRecovered, this, [](const JournalRecovery& recovery) {
        qCInfo(serviceLog) << "Recovered after a crash:" << recovery.recovered << "samples";
        if (recovery.rejected > 0)
            qCWarning(serviceLog).noquote()
                << "Journal lines that are no samples, not recovered:" << recovery.rejected
                << (recovery.rejectedFile.isEmpty()
                        ? QString()
                        : QStringLiteral("- set aside in ") + recovery.rejectedFile);
        if (recovery.cutLineDropped)
            qCWarning(serviceLog) << "The journal's cut last line was dropped";
    });
    connect(session, &MonitorSession::unsavedLogsFound, this, [](const QStringList& files) {
        qCInfo(serviceLog).noquote()
            << "Unsaved log written to" << files.join(QStringLiteral(", "));
    });
    connect(session, &MonitorSession::savesFailing, this, [](const QString& reason) {
        qCWarning(serviceLog).noquote() << "Statistics not saved:" << reason;
    });
    connect(session, &MonitorSession::savesResumed, this, [](qsizetype lateLines) {
        qCInfo(serviceLog) << "Statistics saved again; lines saved late:" << lateLines;
    });
    // The first refusal logs and starts the retries. An interval of 2500 ms is told as 2.5 s,
    // since the division is by 1000.0.
    connect(session, &MonitorSession::portRefused, this, [this](const QString& portName) {
        if (m_openRetry.isActive())
            return;
        qCWarning(serviceLog).noquote() << "Cannot open port" << portName << "- trying again every"
                                        << m_openRetry.interval() / 1000.0 << "s";
        m_openRetry.start();
        tellStatus();
    });
    // The retries end here as soon as the port opens, without waiting for the next tick. The line
    // is logged for a port that had been refused; one that returns after a loss is told by
    // portBack.
    connect(session, &MonitorSession::connectionChanged, this, [this](bool connected) {
        if (connected && m_openRetry.isActive()) {
            m_openRetry.stop();
            qCInfo(serviceLog).noquote() << "Port" << m_session.port().portName() << "open";
        }
        tellStatus();
    });
    connect(session, &MonitorSession::portLost, this, [](const QString& portName) {
        qCWarning(serviceLog).noquote() << "Lost the port" << portName;
    });
    connect(session, &MonitorSession::portBack, this, [](const QString& portName) {
        qCInfo(serviceLog).noquote() << "Port" << portName << "back";
    });
    connect(session, &MonitorSession::eventTold, this,
            [](NotifyCause, const NotifyMessage& message) {
                qCInfo(serviceLog).noquote() << "Event:" << oneLine(message.title);
            });
    connect(session, &MonitorSession::phoneFailing, this,
            [](const QString& notice) { qCWarning(serviceLog).noquote() << notice; });
    connect(session, &MonitorSession::phoneCleared, this,
            [] { qCInfo(serviceLog) << "Messages to the phone delivered again"; });
    connect(session, &MonitorSession::brokerFailing, this,
            [](const QString& notice) { qCWarning(serviceLog).noquote() << notice; });
    connect(session, &MonitorSession::brokerCleared, this,
            [] { qCInfo(serviceLog) << "Broker reached again"; });
}

void MonitorService::start()
{
    const IniFile settings(m_settingsPath);
    if (settings.read(DailyStatistics::kSaveIntervalKey) == 0)
        qCInfo(serviceLog) << "Save interval 0: the service saves the statistics every minute";
    // The sound is set up before startAlone() opens the port, so before a packet can raise an
    // alarm.
    m_soundTimer.loadSettings(settings);
    // A problem that m_sound had before the constructor connected problemChanged reached no slot,
    // so it is asked for here.
    if (!m_sound.problem().isEmpty())
        qCWarning(serviceLog).noquote() << m_sound.problem();
    m_session.startAlone(settings);
    tellStatus();
}

// applySettings() goes first because it can refuse. The limits and the sound are touched after it
// has accepted, so a refusal leaves old and new settings unmixed.
Result MonitorService::reload()
{
    const IniFile settings(m_settingsPath);
    const Result applied = m_session.applySettings(settings);
    if (!applied) {
        qCWarning(serviceLog).noquote()
            << "Settings not read again, nothing changed:" << applied.message();
        return applied;
    }
    m_session.setLimits(AlarmLimits::fromSettings(settings));
    m_soundTimer.loadSettings(settings);
    qCInfo(serviceLog).noquote() << "Settings read again from" << m_settingsPath;
    tellStatus();
    return applied;
}

void MonitorService::stop()
{
    // The flag is set by the same call that tests it, so a second request returns before anything
    // is saved or emitted again.
    if (std::exchange(m_stopped, true))
        return;
    // A tick after the session's end would open the port again.
    m_openRetry.stop();
    m_session.endQuietly();
    // Comes last: the program leaves its event loop on this signal, and by then the saving is
    // done.
    Q_EMIT stopped();
}

// The cases go from the port to the readings: a port that is not open hides the last readings, and
// before the first good packet there are none to show. With the no-data alarm alone raised, the
// line ends "; no data now; alarm: no data".
QString MonitorService::status() const
{
    const MonitorSession& session = m_session;
    if (!session.port().isConnected())
        return QStringLiteral("Port ") + session.port().portName() + QStringLiteral(" not open");
    const std::optional<Readings>& last = session.lastReadings();
    if (!last)
        return QStringLiteral("Waiting for the first packet on ") + session.port().portName();
    QString text = QStringLiteral("T1=") + temperaturePanelText(last->t1) + QStringLiteral(" T2=") +
                   temperaturePanelText(last->t2) + QStringLiteral(" T3=") +
                   temperaturePanelText(last->t3) + QStringLiteral(" HM=") +
                   QString::number(last->hm);
    if (m_noData)
        text += QStringLiteral("; no data now");
    if (const QStringList raised = raisedAlarms(session.alarms()); !raised.isEmpty())
        text += QStringLiteral("; alarm: ") + raised.join(QStringLiteral(", "));
    return text;
}
