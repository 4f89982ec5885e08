#pragma once

#include "alarms/AlarmState.h"
#include "alarms/NoDataWatchdog.h"
#include "alarms/PhoneNotifier.h"
#include "base/Result.h"
#include "intake/AlarmLimits.h"
#include "intake/ComPort.h"
#include "intake/PacketReceiver.h"
#include "mqtt/MqttPublisher.h"
#include "mqtt/MqttTiming.h"
#include "samples/SampleLog.h"
#include "storage/DailyStatistics.h"

#include <QObject>
#include <QString>

#include <optional>

class Clock;
class IniFile;
struct DecodeResult;

/// The monitor without its windows: the serial port, the packet path from the port's bytes to
/// the panels' readings, the alarm flags against the limits, the sample log, the daily files
/// with their journal, the messages to the phone, and the broker the readings, alarms and
/// events are published on. Widgets show what it emits and hand it what the user does; it
/// shows nothing itself.
///
/// The start-up steps are run by the window in the order their functions are declared below,
/// between the window's own; so are the exit steps.
class MonitorSession : public QObject {
    Q_OBJECT
public:
    /// The timers' intervals; tests shorten them, the program keeps these.
    struct Intervals {
        int watchdogMs = NoDataWatchdog::kIntervalMs;
        int reconnectMs = ComPort::kReconnectInterval;
        MqttTiming mqtt = {};
    };

    /// dataFolder holds the folder "log" of the daily files; the clock stamps the samples and
    /// the messages, and must outlive the session.
    MonitorSession(const QString& dataFolder, const Clock& clock, const Intervals& intervals,
                   QObject* parent = nullptr);

    ComPort& port() { return m_port; }
    const PacketReceiver& receiver() const { return m_receiver; }
    /// The flags, for the blink and sound timers; a reset is told through alarmsWereReset().
    AlarmState& alarms() { return m_alarms; }
    NoDataWatchdog& watchdog() { return m_watchdog; }
    SampleLog& sampleLog() { return m_log; }
    DailyStatistics& statistics() { return m_statistics; }
    PhoneNotifier& notifier() { return m_notifier; }
    MqttPublisher& publisher() { return m_publisher; }

    /// The limits the readings are checked against.
    const AlarmLimits& limits() const { return m_limits; }
    void setLimits(const AlarmLimits& limits) { m_limits = limits; }

    /// The readings of the last sound packet; none before the first.
    const std::optional<Readings>& lastReadings() const { return m_lastReadings; }

    // The start-up steps, in their order.

    /// The port's settings, before any other key is read.
    void loadPortSettings(const IniFile& settings);
    /// The alarm enables and the missing-data watchdog's switches.
    void loadAlarmSettings(const IniFile& settings);
    /// The phone's settings, before anything it is to tell about can happen.
    void loadNotifierSettings(const IniFile& settings);
    /// The broker's settings and the incubator's name; connects when a broker is set, before
    /// anything it is to publish can happen. The broker is never waited for.
    void startPublisher(const IniFile& settings);
    /// The lines a crash kept from the daily file go there before anything new arrives;
    /// samplesRecovered() tells how many, when there were any.
    void recoverJournal();
    /// The unsaved-log files an exit without the question wrote: unsavedLogsFound() names
    /// them, each once.
    void findUnsavedLogs();
    /// Opens the port when `OpenStart` asks for it, as "Старт" does.
    void openPortAtStart();
    /// The skip count and the save interval.
    void loadRecordSettings(const IniFile& settings);
    /// The last step: started() tells that the session runs.
    void finishStartUp() { Q_EMIT started(); }

    // What the user does.

    /// "Старт": drops a half-collected packet and opens the port; false, told by
    /// portRefused(), when it cannot be opened. After a "Стоп", the phone is told that the
    /// record goes on.
    bool startReceiving();
    /// "Стоп": drops a half-collected packet and closes the port; the phone is told once,
    /// and is not paged for the missing data while the port stays closed.
    void stopReceiving();
    /// "Ком порт": new line settings; an open port that refuses them is told by
    /// portRefused().
    void applyPortSettings(const ComPortSettings& settings);
    /// The hidden test button: a random packet through the decoder, as if received.
    void injectTestPacket();
    /// The user reset alarm flags (through alarms()): the phone's repeats of them end.
    void alarmsWereReset();
    /// "Настройки": the skip count of the decimation.
    void setSkipCount(int n) { m_receiver.setSkipCount(n); }

    // The exit steps, in their order.

    /// Saves the pending lines to today's file; whether all of them reached the disk.
    bool runSaveStep() { return m_statistics.runSaveStep(); }
    /// Where the exit question cannot be asked and periodic saving is off, what it would have
    /// saved goes to an unsaved-log file of its own; the log then counts as saved, so a later
    /// end of the same session writes no second copy.
    void keepUnsavedLog();
    /// Closes the port at exit, after exiting(): no message to the phone. The broker is told
    /// "offline" and left, in at most the publisher's bounded wait.
    void closeAtExit();
    /// Writes the port's settings, before the window's own keys.
    Result storePortSettings(IniFile& settings) const;
    /// Writes the limits.
    Result storeLimits(IniFile& settings) const;

Q_SIGNALS:
    /// A sound packet's readings, checked against the limits: alarms() holds the flags they
    /// latched.
    void readingsDecoded(const Readings& readings);
    /// A packet whose checksum does not match; it is dropped.
    void checksumFailed();
    /// The alarm flags changed: raised by readings or the watchdog, reset by the user.
    void alarmsChanged();
    /// The watchdog's warning of missing data, to show as a balloon.
    void noDataWarned(const QString& title, const QString& text, int seconds);
    /// Lines recovered from the journal at start.
    void samplesRecovered(int count);
    /// Unsaved-log files written by an earlier exit, oldest first.
    void unsavedLogsFound(const QStringList& files);
    /// The daily saves have been failing for a while, and why; told once until savesResumed().
    void savesFailing(const QString& reason);
    /// The first whole save after savesFailing(); lateLines reached the files late.
    void savesResumed(qsizetype lateLines);
    /// The port could not be opened, or refused new settings.
    void portRefused(const QString& portName);
    /// The open port failed and was closed.
    void portLost(const QString& portName);
    /// The lost port was opened again by itself.
    void portBack(const QString& portName);
    /// The user stopped the record with "Стоп", or started it again after one.
    void receivingStopped();
    void receivingResumed();
    /// Every message of an event as the phone gets it (or would, set up): alarms, missing
    /// data, the port lost and back, data back, lines recovered, the user's stop and start.
    void eventTold(NotifyCause cause, const NotifyMessage& message);
    /// The start-up sequence has run.
    void started();
    /// The exit sequence closes the port: nothing more comes.
    void exiting();

private:
    void onBytesArrived(const QByteArray& bytes);
    void onSilence();
    void handleDecoded(const DecodeResult& result);

    QString m_dataFolder;
    const Clock& m_clock;
    PacketReceiver m_receiver;
    ComPort m_port;
    NoDataWatchdog m_watchdog;
    AlarmState m_alarms;
    AlarmLimits m_limits;
    SampleLog m_log;
    DailyStatistics m_statistics;
    PhoneNotifier m_notifier;
    MqttPublisher m_publisher;
    std::optional<Readings> m_lastReadings;
    // The port is meant to be open: opened and not stopped by the user since. Missing data
    // pages the phone only then.
    bool m_portWanted = false;
    bool m_stoppedByUser = false;
};
