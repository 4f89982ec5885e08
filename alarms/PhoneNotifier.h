#pragma once

#include "alarms/AlarmChannel.h"
#include "alarms/NotifyChannel.h"
#include "alarms/NotifyMessage.h"
#include "alarms/NotifySettings.h"
#include "base/Result.h"
#include "base/SettingKey.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

class AlarmState;
class Clock;
class IniFile;

/// Sends the incubator's alarms to the owner's phone, through Telegram and ntfy: one message
/// when a cause begins, repeated every RepeatMinutes while it persists, and one when an
/// outage ends. Events come in as they happen and may come again while nothing changed (an
/// alarm flag on every packet, the no-data warning every three seconds): only a change
/// makes a message. Delivery never blocks the caller. Owns the section "Notify".
class PhoneNotifier : public QObject {
    Q_OBJECT
public:
    /// Minutes between repeats of a persisting cause, 0 for none; a day at most, whatever a
    /// hand-edited file holds.
    static constexpr SettingKey<int> kRepeatMinutesKey{u"Notify", u"RepeatMinutes", 30,
                                                       0,         24 * 60,          true};

    explicit PhoneNotifier(const Clock& clock, QObject* parent = nullptr);
    ~PhoneNotifier() override;

    /// The incubator's name (IncubatorName), TelegramToken, TelegramChat, TelegramApi,
    /// NtfyUrl, RepeatMinutes (brought into its range). A file whose section holds any value (put
    /// there by hand) is made readable and writable by its owner alone, so that no later
    /// rewrite leaves it open to others.
    void loadSettings(const IniFile& file);

    /// Writes the section and the incubator's name; when any value is set, the file is first
    /// made readable and writable by its owner alone, so no key is ever in a file others can
    /// read.
    Result storeSettings(IniFile& file) const;
    /// The same for settings not (yet) in force, as the settings dialog chose them.
    static Result storeSettings(IniFile& file, const NotifySettings& settings);

    const NotifySettings& settings() const { return m_settings; }

    /// Takes new settings: a channel switched off forgets its queue; waiting messages are
    /// tried again at once with the new keys.
    void setSettings(const NotifySettings& settings);

    void setTiming(const DeliveryTiming& timing);

    /// The readings of the latest accepted packet, told in every message.
    void onReadings(const Readings& readings);

    /// The alarm flags, after anything that may have changed them (a packet, a reset): a
    /// channel newly raised sends its alarm; one reset by the user ends its repeats.
    void onAlarmsChanged(const AlarmState& alarms);

    /// The watchdog's warning: no data from the incubator.
    void onNoData();
    /// Bytes arrived: after a no-data warning, tells that data are back.
    void onDataBack();
    /// The open port went away.
    void onPortLost(const QString& portName);
    /// The port is open again; tells so only after it was lost.
    void onPortBack(const QString& portName);
    /// The user stopped the record ("Стоп"): told once; a missing-data or port-lost message
    /// repeating until then ends, for the silence is the user's.
    void onUserStopped();
    /// The user started the record again after a stop.
    void onUserResumed();
    /// Lines recovered from the journal at start; none sends nothing.
    void onSamplesRecovered(qsizetype count);
    /// Daily saves have kept failing, for this reason.
    void onSavesFailing(const QString& reason);
    /// Daily saves work again; lateLines were written late.
    void onSavesResumed(qsizetype lateLines);

    /// Sends the repeats that are due by the clock. The notifier's own timer calls it every
    /// second while a cause persists.
    void checkRepeats();

    /// Sends a test message with the given settings, outside the queue, once through each
    /// channel they fill; testAnswered() tells how it went.
    void sendTest(const NotifySettings& settings);

    /// Messages dropped for the queue's limit, over both channels.
    qint64 droppedCount() const;

Q_SIGNALS:
    /// The first failed attempt after a success (or since start): "Уведомление не
    /// отправлено: " and the reason. Further failures stay quiet until failureCleared().
    void failureNoticed(const QString& notice);
    /// Every channel delivers again after a failure was noticed.
    void failureCleared();
    /// The outcome of sendTest(), one line per channel ("Telegram: отправлено").
    void testAnswered(const QString& answer);
    /// A message was made, a repeat included, whether or not a channel is set up to send it.
    void told(NotifyCause cause, const NotifyMessage& message);

private:
    struct Persisting {
        bool active = false;
        QDateTime since;
        QDateTime lastSent;
        QString detail;
    };

    void begin(NotifyCause cause, const QString& detail = QString());
    void end(NotifyCause cause);
    void tell(NotifyCause cause, const QString& detail, std::optional<QDateTime> since);
    void updateRepeatTimer();
    void onAttemptFailed(NotifyChannel* channel, const QString& reason);
    void onDelivered(NotifyChannel* channel);

    const Clock& m_clock;
    NotifySettings m_settings;
    DeliveryTiming m_timing;
    QNetworkAccessManager m_network;
    std::array<std::unique_ptr<NotifyChannel>, 2> m_channels;
    std::array<bool, 2> m_failing = {false, false};
    bool m_noticeShown = false;
    std::array<Persisting, kNotifyCauseCount> m_persisting;
    std::array<bool, kBlinkOrder.size()> m_raised{};
    std::optional<Readings> m_readings;
    QTimer m_repeatTimer;
};
