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
/// events are published on. The window and the service show what it emits and hand it what
/// the user or the system asks for; it shows nothing itself, and its parts are changed only
/// through its own operations.
///
/// The start-up steps are run in the order their functions are declared below, by the window
/// between its own steps or by the service one after the other; so are the exit steps.
class MonitorSession : public QObject {
    Q_OBJECT
public:
    /// The timers' intervals; tests shorten them, the program keeps these.
    struct Intervals {
        int watchdogMs = NoDataWatchdog::kIntervalMs;
        int reconnectMs = ComPort::kReconnectInterval;
        MqttTiming mqtt = {};
        DeliveryTiming delivery = {};
        /// The save interval, in minutes, that a 0 in the settings stands for: 0 keeps periodic
        /// saving off (the window asks at its exit), the service saves every minute.
        int saveIntervalForZero = 0;
    };

    /// dataFolder holds the folder "log" of the daily files; the clock stamps the samples and
    /// the messages, and must outlive the session.
    MonitorSession(const QString& dataFolder, const Clock& clock, const Intervals& intervals,
                   QObject* parent = nullptr);

    // The parts, to be read; each changes only through the operations below.
    const ComPort& port() const { return m_port; }
    const PacketReceiver& receiver() const { return m_receiver; }
    /// The flags, for the blink and sound timers.
    const AlarmState& alarms() const { return m_alarms; }
    const NoDataWatchdog& watchdog() const { return m_watchdog; }
    const DailyStatistics& statistics() const { return m_statistics; }
    const PhoneNotifier& notifier() const { return m_notifier; }
    const MqttPublisher& publisher() const { return m_publisher; }

    /// The sample log is the document the window edits with the session: its view takes what
    /// the user types, an opened file replaces it, "Очистить" empties it.
    SampleLog& sampleLog() { return m_log; }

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
    /// samplesRecovered() tells what was done, when there was anything.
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

    /// The whole start-up sequence where no window has steps of its own: the limits from the
    /// settings too, and the port opened whatever `OpenStart` says (refused, portRefused()
    /// tells it).
    void startAlone(const IniFile& settings);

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
    /// Double-click on a panel: clears the channel's flag; the phone's repeats of it end and
    /// the broker is told.
    void resetAlarm(AlarmChannel channel);
    /// "Сброс тревоги": resetAlarm() for the three channels at once; the no-data flag stays.
    void resetAlarms();
    /// "Да" of the settings dialog, or the service told to read its file again: the phone, the
    /// broker and the incubator's name, the missing-data warning and its sound, the save
    /// interval, the skip count and the alarm enables, all from the file (the limits are the
    /// window's edits, set by setLimits()). A file that cannot be read, or with a number
    /// outside its range, is refused with the reason, and nothing changes.
    Result applySettings(const IniFile& settings);
    /// "Проверить" of the phone's group: a test message with the settings shown, not those
    /// in force; notifier().testAnswered() tells the outcome.
    void sendTestMessage(const NotifySettings& settings) { m_notifier.sendTest(settings); }
    /// "Проверить" of the broker's group: a connection with the settings shown;
    /// publisher().checkAnswered() tells the outcome.
    void checkBroker(const MqttSettings& settings) { m_publisher.check(settings); }

    // The exit steps, in their order.

    /// Saves the pending lines to today's file; whether all of them reached the disk.
    bool runSaveStep() { return m_statistics.runSaveStep(); }
    /// Where the exit question cannot be asked and periodic saving is off, what it would have
    /// saved goes to an unsaved-log file of its own; the log then counts as saved, so a later
    /// end of the same session writes no second copy.
    void keepUnsavedLog();
    /// Closes the port at exit, after exiting(): no message to the phone. The broker is told
    /// that the link and the monitor are "offline" and left by the publisher's network thread;
    /// nothing waits for it here, the session's end waits at most the publisher's bounds.
    void closeAtExit();
    /// The end where nobody can be asked (the system's shutdown, the service stopped): the
    /// save step, the unsaved log kept, the port closed and the broker left.
    void endQuietly();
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
    /// The watchdog's warning of missing data, with the port's state when it was given.
    void noDataWarned(bool portOpen, const QString& portName);
    /// What the start found in the journal: lines recovered, lines set aside, a cut last line
    /// dropped; told when there was any.
    void samplesRecovered(const JournalRecovery& recovery);
    /// Unsaved-log files written by an earlier exit, oldest first.
    void unsavedLogsFound(const QStringList& files);
    /// The daily saves have been failing for a while, and why; told once until savesResumed().
    void savesFailing(const QString& reason);
    /// The first whole save after savesFailing(); lateLines reached the files late.
    void savesResumed(qsizetype lateLines);
    /// The port could not be opened, or refused new settings.
    void portRefused(const QString& portName);
    /// The port opened (true) or closed (false), for whatever reason.
    void connectionChanged(bool connected);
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
    /// The phone's messages have been failing for a while, and why; until phoneCleared().
    void phoneFailing(const QString& notice);
    void phoneCleared();
    /// The broker has been unreachable for a while, and why; until brokerCleared().
    void brokerFailing(const QString& notice);
    void brokerCleared();
    /// The start-up sequence has run.
    void started();
    /// The exit sequence closes the port: nothing more comes.
    void exiting();

private:
    void onBytesArrived(const QByteArray& bytes);
    void onSilence();
    void handleDecoded(const DecodeResult& result);
    void setSaveInterval(int minutes);
    void tellAlarmsChanged();
    void setDataSilent(bool silent);
    void publishAlarms();

    QString m_dataFolder;
    int m_saveIntervalForZero;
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
    // The data silent for the watchdog's time while the port is meant to be open, whatever
    // the warning's settings: the broker's "no_data".
    bool m_dataSilent = false;
    int m_checksumErrors = 0;
};
