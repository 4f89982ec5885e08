/*
 * Leads the controller's bytes from the port through the receiver to the alarms, the phone, the
 * statistics and the broker, and tells the outside by signals. The constructor connects the parts,
 * so an event in one reaches the others without the caller's help. Missing data are held in two
 * places: m_dataSilent is what the broker is told, while the no-data flag in m_alarms depends on
 * the watchdog's settings. m_portWanted keeps a port closed on purpose from counting as missing
 * data. Start-up, a change of settings and the end each have their own method, in which the order
 * of steps matters.
 */
#include "session/MonitorSession.h"

#include "alarms/AlarmTrips.h"
#include "base/IncubatorName.h"
#include "base/IniFile.h"
#include "intake/ControllerPacket.h"
#include "storage/UnsavedLog.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <chrono>
#include <utility>

MonitorSession::MonitorSession(const QString& dataFolder, const Clock& clock,
                               const Intervals& intervals, QObject* parent)
    : QObject(parent)
    , m_dataFolder(dataFolder)
    , m_saveIntervalForZero(intervals.saveIntervalForZero)
    , m_clock(clock)
    , m_receiver(clock)
    , m_watchdog(intervals.watchdogMs)
    , m_statistics(dataFolder, clock)
    , m_notifier(clock)
{
    m_port.setReconnectInterval(intervals.reconnectMs);
    m_publisher.setTiming(intervals.mqtt);
    m_notifier.setTiming(intervals.delivery);
    connect(&m_port, &ComPort::bytesArrived, this, &MonitorSession::onBytesArrived);
    connect(&m_watchdog, &NoDataWatchdog::silence, this, &MonitorSession::onSilence);
    connect(&m_notifier, &PhoneNotifier::told, this, &MonitorSession::eventTold);
    // The publisher listens to the session's own signal, so an event told by the notifier goes to
    // the broker with the same text.
    connect(this, &MonitorSession::eventTold, this,
            [this](NotifyCause, const NotifyMessage& message) {
                m_publisher.publishEvent(message.text);
            });
    // Emitting alarmsChanged is enough to update the broker's flags; code that changes m_alarms
    // need not call publishAlarms() too.
    connect(this, &MonitorSession::alarmsChanged, this, &MonitorSession::publishAlarms);
    connect(&m_publisher, &MqttPublisher::resetRequested, this, &MonitorSession::resetAlarms);
    // A kept line is shown once the journal holds it.
    connect(&m_statistics, &DailyStatistics::sampleKept, this,
            [this](const QString& line) { m_log.appendLine(line); });
    connect(&m_statistics, &DailyStatistics::savesFailing, this, [this](const QString& reason) {
        m_notifier.onSavesFailing(reason);
        Q_EMIT savesFailing(reason);
    });
    connect(&m_statistics, &DailyStatistics::savesResumed, this, [this](qsizetype lateLines) {
        m_notifier.onSavesResumed(lateLines);
        Q_EMIT savesResumed(lateLines);
    });
    connect(&m_port, &ComPort::connectionLost, this, [this] {
        m_publisher.publishLink(false);
        m_notifier.onPortLost(m_port.portName());
        Q_EMIT portLost(m_port.portName());
    });
    connect(&m_port, &ComPort::reconnected, this, [this] {
        // As after "Старт": what was collected before the loss is no packet's start.
        m_receiver.dropPartialPacket();
        Q_EMIT portBack(m_port.portName());
    });
    connect(&m_port, &ComPort::connectionChanged, this, [this](bool connected) {
        if (connected)
            m_notifier.onPortBack(m_port.portName());
        Q_EMIT connectionChanged(connected);
    });
    connect(&m_notifier, &PhoneNotifier::failureNoticed, this, &MonitorSession::phoneFailing);
    connect(&m_notifier, &PhoneNotifier::failureCleared, this, &MonitorSession::phoneCleared);
    connect(&m_publisher, &MqttPublisher::failureNoticed, this, &MonitorSession::brokerFailing);
    connect(&m_publisher, &MqttPublisher::failureCleared, this, &MonitorSession::brokerCleared);
}

void MonitorSession::loadPortSettings(const IniFile& settings)
{
    m_port.loadSettings(settings);
}

void MonitorSession::loadAlarmSettings(const IniFile& settings)
{
    m_alarms.setEnables({settings.read(AlarmEnables::kT1Key), settings.read(AlarmEnables::kT2Key),
                         settings.read(AlarmEnables::kHmKey)});
    m_watchdog.loadSettings(settings);
}

void MonitorSession::loadNotifierSettings(const IniFile& settings)
{
    m_notifier.loadSettings(settings);
}

void MonitorSession::startPublisher(const IniFile& settings)
{
    m_publisher.loadSettings(settings);
    m_publisher.setIncubatorName(IncubatorName::read(settings));
    // The broker's retained flags start from this session's, all down, not the last one's;
    // the data come once the port gives them.
    publishAlarms();
    m_publisher.publishLink(false);
    m_publisher.start();
}

void MonitorSession::recoverJournal()
{
    const JournalRecovery recovery = m_statistics.recoverJournal();
    // The phone hears of recovered samples alone, while the signal also carries rejected lines and
    // a dropped last line.
    if (recovery.recovered > 0)
        m_notifier.onSamplesRecovered(recovery.recovered);
    if (!recovery.isEmpty())
        Q_EMIT samplesRecovered(recovery);
}

void MonitorSession::findUnsavedLogs()
{
    if (const QStringList kept = UnsavedLog::takeUntold(m_dataFolder); !kept.isEmpty())
        Q_EMIT unsavedLogsFound(kept);
}

void MonitorSession::openPortAtStart()
{
    if (m_port.opensAtStart())
        startReceiving();
}

void MonitorSession::loadRecordSettings(const IniFile& settings)
{
    m_receiver.loadSettings(settings);
    setSaveInterval(settings.read(DailyStatistics::kSaveIntervalKey));
}

// Limits and enables are set before the port opens, so the first packet is judged by them. The
// journal is recovered before new samples can come in. The port is opened without asking
// opensAtStart(), and a refusal does not stop the rest: it is told by portRefused.
void MonitorSession::startAlone(const IniFile& settings)
{
    loadPortSettings(settings);
    setLimits(AlarmLimits::fromSettings(settings));
    loadAlarmSettings(settings);
    loadNotifierSettings(settings);
    startPublisher(settings);
    recoverJournal();
    findUnsavedLogs();
    startReceiving();
    loadRecordSettings(settings);
    finishStartUp();
}

// Also called for each retry of a refused port. A refusal leaves m_portWanted and m_stoppedByUser
// as they were, so the resumption is still told when a later try succeeds.
bool MonitorSession::startReceiving()
{
    m_receiver.dropPartialPacket();
    if (!m_port.open()) {
        Q_EMIT portRefused(m_port.portName());
        return false;
    }
    m_portWanted = true;
    // True only after stopReceiving(), so a first start is not told as a resumption.
    if (std::exchange(m_stoppedByUser, false)) {
        m_notifier.onUserResumed();
        Q_EMIT receivingResumed();
    }
    return true;
}

void MonitorSession::stopReceiving()
{
    m_receiver.dropPartialPacket();
    m_port.close();
    m_portWanted = false;
    m_publisher.publishLink(false);
    // No data are missing from a port nobody wants open.
    setDataSilent(false);
    // A second stop closes the port again but tells nobody twice.
    if (!std::exchange(m_stoppedByUser, true)) {
        m_notifier.onUserStopped();
        Q_EMIT receivingStopped();
    }
}

void MonitorSession::applyPortSettings(const ComPortSettings& settings)
{
    // A closed port just takes the settings; portRefused can come from here only when the port was
    // open.
    if (!m_port.isConnected()) {
        m_port.setSettings(settings);
        return;
    }
    // Bytes half collected from the line as it was set do not belong to the next packet.
    m_receiver.dropPartialPacket();
    if (!m_port.setSettings(settings))
        Q_EMIT portRefused(m_port.portName());
}

// The packet takes the same way as a received one from handleDecoded() on, so it can raise alarms
// and be added to the statistics. It does not feed the watchdog or end a silence, as that is done
// in onBytesArrived().
void MonitorSession::injectTestPacket()
{
    m_receiver.setPacket(ControllerPacket::randomTestPacket(*QRandomGenerator::global()));
    handleDecoded(m_receiver.decodePacket());
}

void MonitorSession::resetAlarm(AlarmChannel channel)
{
    m_alarms.reset(channel);
    tellAlarmsChanged();
}

void MonitorSession::resetAlarms()
{
    m_alarms.resetAll();
    tellAlarmsChanged();
}

void MonitorSession::tellAlarmsChanged()
{
    m_notifier.onAlarmsChanged(m_alarms);
    Q_EMIT alarmsChanged();
}

// The checks come before the first change, so a refusal leaves the session as it was. The limits
// are left to the caller, and the port's settings are not touched.
Result MonitorSession::applySettings(const IniFile& settings)
{
    // Missing, the file would read as all the defaults: a start's file, not a changed one.
    if (!QFileInfo::exists(settings.path()))
        return Result::failure(tr("Cannot read %1: no such file").arg(settings.path()));
    if (const Result readable = IniFile::checkReadable(settings.path()); !readable)
        return readable;
    for (const SettingKey<int>* key :
         {&PacketReceiver::kSkipCountKey, &DailyStatistics::kSaveIntervalKey}) {
        // The default is what a missing key means, in the range or not.
        if (const int value = settings.read(*key);
            value != key->defaultValue && (value < key->minimum || value > key->maximum))
            return Result::failure(tr("[%1] %2=%3 is outside %4..%5")
                                       .arg(key->section, key->key)
                                       .arg(value)
                                       .arg(key->minimum)
                                       .arg(key->maximum));
    }
    m_notifier.loadSettings(settings);
    m_publisher.loadSettings(settings);
    // A broker named where there was none is connected to now, not at the next start.
    m_publisher.start();
    // The name is the notifications' setting; Home Assistant's device follows it.
    m_publisher.setIncubatorName(m_notifier.settings().name);
    m_watchdog.loadSettings(settings);
    setSaveInterval(settings.read(DailyStatistics::kSaveIntervalKey));
    m_receiver.setSkipCount(settings.read(PacketReceiver::kSkipCountKey));
    m_alarms.setEnables({settings.read(AlarmEnables::kT1Key), settings.read(AlarmEnables::kT2Key),
                         settings.read(AlarmEnables::kHmKey)});
    return {};
}

// Where m_saveIntervalForZero is 1, a 0 becomes 1 and a 10 stays 10. keepUnsavedLog() sees the
// value after this exchange, so there it writes no separate log.
void MonitorSession::setSaveInterval(int minutes)
{
    m_statistics.setSaveInterval(minutes == 0 ? m_saveIntervalForZero : minutes);
}

void MonitorSession::keepUnsavedLog()
{
    // The write is tried last, once the other conditions hold. The modified mark is cleared only
    // when it succeeds, so a failed log still counts as unsaved.
    if (m_statistics.saveInterval() == 0 && m_log.isModified() &&
        UnsavedLog::write(m_log, m_dataFolder, m_clock.now()))
        m_log.setModified(false);
}

void MonitorSession::closeAtExit()
{
    // Emitted first, so that slots called directly run before the port and the publisher are
    // stopped.
    Q_EMIT exiting();
    m_port.close();
    m_publisher.stopOrderly();
}

// The last save and the unsaved log come before the closing, while the session is still whole.
void MonitorSession::endQuietly()
{
    runSaveStep();
    keepUnsavedLog();
    closeAtExit();
}

Result MonitorSession::storePortSettings(IniFile& settings) const
{
    return m_port.storeSettings(settings);
}

Result MonitorSession::storeLimits(IniFile& settings) const
{
    return m_limits.storeSettings(settings);
}

// One call can bring no whole packet, or several. Any bytes count as data, even when they complete
// no packet or fail the checksum: the steps after the loop feed the watchdog and end the silence
// either way. The steady clock keeps the pauses right when the system time is changed.
void MonitorSession::onBytesArrived(const QByteArray& bytes)
{
    for (const DecodeResult& result : m_receiver.receive(bytes, std::chrono::steady_clock::now()))
        handleDecoded(result);
    m_notifier.onDataBack();
    // The watchdog's interval runs from the end of the last receive event.
    m_watchdog.dataReceived();
    m_publisher.publishLink(true);
    setDataSilent(false);
    // The notifier has already been told by onDataBack(), so the signal is emitted without
    // onAlarmsChanged().
    if (m_alarms.noData()) {
        m_alarms.clearNoData();
        Q_EMIT alarmsChanged();
    }
}

void MonitorSession::handleDecoded(const DecodeResult& result)
{
    // A bad packet is only counted: the last readings and the alarms stay. The new count reaches
    // the broker with the next good packet.
    if (!result.checksumOk) {
        ++m_checksumErrors;
        Q_EMIT checksumFailed();
        return;
    }
    m_lastReadings = result.readings;
    const auto raised = [this] {
        return std::array{m_alarms.raised(AlarmChannel::T1), m_alarms.raised(AlarmChannel::T2),
                          m_alarms.raised(AlarmChannel::Humidity)};
    };
    // With T1 up, a packet that raises T2 turns {true, false, false} into {true, true, false}, and
    // alarmsChanged follows. Equal arrays give no signal, so a lasting alarm is not announced with
    // each packet.
    const auto before = raised();
    m_alarms.latch(checkLimits(result.readings, m_limits));
    m_notifier.onReadings(result.readings);
    m_notifier.onAlarmsChanged(m_alarms);
    // A packet that is not kept misses the statistics alone; alarms, phone and broker still get
    // it.
    if (result.kept)
        m_statistics.addSample(result.sampleLine);
    // A packet ends the missing data; the flag itself comes down just after it.
    AlarmFlags flags = AlarmFlags::of(m_alarms, false);
    // The line's own time: a second reading of the clock may fall into the next second.
    m_publisher.publishState(result.readings, result.time, flags, m_checksumErrors);
    Q_EMIT readingsDecoded(result.readings);
    if (raised() != before)
        Q_EMIT alarmsChanged();
}

void MonitorSession::onSilence()
{
    // Whatever the settings: bytes of a packet not completed within the pause are dropped,
    // and the broker hears that the data have stopped.
    m_receiver.dropPartialPacket();
    m_publisher.publishLink(false);
    // After a stop by the user the port is not wanted, so neither the broker's flag nor the
    // phone's message reports missing data, though noDataWarned below can still be emitted.
    if (m_portWanted)
        setDataSilent(true);
    if (!m_watchdog.warns())
        return;
    Q_EMIT noDataWarned(m_port.isConnected(), m_port.portName());
    if (m_portWanted)
        m_notifier.onNoData();
    // The second condition keeps a repeated silence from announcing the same alarm again;
    // onBytesArrived() lowers the flag.
    if (m_watchdog.sounds() && !m_alarms.noData()) {
        m_alarms.raiseNoData();
        Q_EMIT alarmsChanged();
    }
}

void MonitorSession::setDataSilent(bool silent)
{
    // exchange() gives back the old value, so the broker is written to on a change and not with
    // each batch of bytes.
    if (std::exchange(m_dataSilent, silent) != silent)
        publishAlarms();
}

void MonitorSession::publishAlarms()
{
    // The flag comes from m_dataSilent and not from m_alarms.noData(), so the broker learns of
    // missing data even when the warning and the sound are off.
    m_publisher.publishAlarms(AlarmFlags::of(m_alarms, m_dataSilent));
}
