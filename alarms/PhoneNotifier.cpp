/*
 * Turns the incubator's events into messages and hands them to the Telegram and ntfy channels. An
 * event that lasts goes through begin() and end(), which keep its state in m_persisting, while one
 * that merely happens goes straight to tell(). The message is composed in tell(), which sends it
 * to each channel the settings fill. While a cause persists, a one-second timer runs
 * checkRepeats(), which calls tell() again when the interval has passed. The channels report back
 * through onDelivered() and onAttemptFailed(), which reduce their outcomes to one notice shown or
 * cleared. A test message goes past all this, with its own requests.
 */
#include "alarms/PhoneNotifier.h"

#include "alarms/AlarmState.h"
#include "base/Clock.h"
#include "base/IniFile.h"

#include <QNetworkReply>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The keys of section "Notify" in the order they are written, the name aside (IncubatorName);
// the defaults are NotifySettings' own.
struct TextKey {
    SettingKey<QStringView> key;
    QString NotifySettings::*value;
};
const TextKey kTextKeys[] = {
    {{u"Notify", u"TelegramToken"}, &NotifySettings::telegramToken},
    {{u"Notify", u"TelegramChat"}, &NotifySettings::telegramChat},
    {{u"Notify", u"TelegramApi"}, &NotifySettings::telegramApi},
    {{u"Notify", u"NtfyUrl"}, &NotifySettings::ntfyUrl},
};
// A kind's position here is its index in m_channels and m_failing. The handlers index m_failing by
// the kind's numeric value instead, so the order here must follow the enum's values.
constexpr std::array kKinds = {NotifyChannelKind::Telegram, NotifyChannelKind::Ntfy};

NotifyCause alarmCause(AlarmChannel channel)
{
    // Without a default branch, the compiler can warn when a new alarm channel is left out;
    // Humidity breaks to the return below, so every path returns a value.
    switch (channel) {
    case AlarmChannel::T1:
        return NotifyCause::T1Alarm;
    case AlarmChannel::T2:
        return NotifyCause::T2Alarm;
    case AlarmChannel::Humidity:
        break;
    }
    return NotifyCause::HumidityAlarm;
}

NotifyMessage testMessage(const QString& name, const QDateTime& time)
{
    return NotifyMessage{
        PhoneNotifier::tr("%1: Проверка").arg(name),
        PhoneNotifier::tr("%1: проверка уведомлений. Тревоги инкубатора придут сюда.").arg(name) +
            u'\n' + time.toString(QStringLiteral("dd.MM.yyyy H:mm:ss")),
        false};
}

} // namespace

PhoneNotifier::PhoneNotifier(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        // The channels are handed m_network and m_settings, both declared before m_channels and
        // therefore destroyed after it.
        m_channels[i] = std::make_unique<NotifyChannel>(kKinds[i], m_network, m_settings);
        NotifyChannel* channel = m_channels[i].get();
        connect(channel, &NotifyChannel::delivered, this,
                [this, channel] { onDelivered(channel); });
        connect(channel, &NotifyChannel::attemptFailed, this,
                [this, channel](const QString& reason) { onAttemptFailed(channel, reason); });
    }
    // Only the interval is set here; updateRepeatTimer() starts the timer once there is something
    // to repeat.
    m_repeatTimer.setInterval(std::chrono::seconds(1));
    connect(&m_repeatTimer, &QTimer::timeout, this, &PhoneNotifier::checkRepeats);
}

PhoneNotifier::~PhoneNotifier() = default;

void PhoneNotifier::loadSettings(const IniFile& file)
{
    const NotifySettings defaults;
    NotifySettings settings;
    settings.name = IncubatorName::read(file);
    for (const TextKey& key : kTextKeys)
        settings.*key.value = file.read(key.key, defaults.*key.value);
    settings.repeatMinutes = file.read(kRepeatMinutesKey, defaults.repeatMinutes);
    // Refused only where the file cannot be changed at all; the program goes on without it.
    if (settings.holdsSecret())
        IniFile(file.path()).restrictToOwner();
    // Going through setSettings() brings the interval into its range and lets the channels and the
    // timer follow the loaded values.
    setSettings(settings);
}

Result PhoneNotifier::storeSettings(IniFile& file) const
{
    return storeSettings(file, m_settings);
}

Result PhoneNotifier::storeSettings(IniFile& file, const NotifySettings& settings)
{
    // Comes before the first write: if the file cannot be restricted, nothing is written and the
    // caller gets the reason.
    if (settings.holdsSecret()) {
        const Result restricted = file.restrictToOwner();
        if (!restricted)
            return restricted;
    }
    IncubatorName::write(file, settings.name);
    for (const TextKey& key : kTextKeys)
        file.write(key.key, settings.*key.value);
    // A negative interval is written as 0, which means no repeats.
    return file.write(kRepeatMinutesKey, std::max(0, settings.repeatMinutes));
}

void PhoneNotifier::setSettings(const NotifySettings& settings)
{
    m_settings = settings;
    // A value of 2000 becomes 1440, a day, and -5 becomes 0.
    m_settings.repeatMinutes =
        std::clamp(m_settings.repeatMinutes, kRepeatMinutesKey.minimum, kRepeatMinutesKey.maximum);
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (channelOn(kKinds[i], m_settings)) {
            m_channels[i]->retryNow();
            continue;
        }
        m_channels[i]->clear();
        // Its failure goes with it, as a delivery would end it.
        if (m_failing[i])
            onDelivered(m_channels[i].get());
    }
    // Persisting causes keep their lastSent, so a new interval counts from the last message: with
    // one sent 10 minutes ago, a change from 30 to 5 minutes makes the repeat due at the next
    // tick.
    updateRepeatTimer();
}

void PhoneNotifier::setTiming(const DeliveryTiming& timing)
{
    // Kept as well as passed on, because sendTest() posts its requests itself and needs the
    // timeout.
    m_timing = timing;
    for (const std::unique_ptr<NotifyChannel>& channel : m_channels)
        channel->setTiming(timing);
}

void PhoneNotifier::onReadings(const Readings& readings)
{
    // Sends nothing. For an alarm message to carry its own packet's readings, this must be called
    // before onAlarmsChanged().
    m_readings = readings;
}

void PhoneNotifier::onAlarmsChanged(const AlarmState& alarms)
{
    for (const AlarmChannel channel : kBlinkOrder) {
        const bool raised = alarms.raised(channel);
        // Stores the new flag and compares it with the old one in a single step. The flags start
        // as false, so an alarm already raised at the first call is sent.
        if (std::exchange(m_raised[std::size_t(channel)], raised) == raised)
            continue;
        if (raised)
            begin(alarmCause(channel));
        else
            end(alarmCause(channel));
    }
}

void PhoneNotifier::onNoData()
{
    begin(NotifyCause::NoData);
}

void PhoneNotifier::onDataBack()
{
    if (!m_persisting[int(NotifyCause::NoData)].active)
        return;
    end(NotifyCause::NoData);
    tell(NotifyCause::DataBack, QString(), std::nullopt);
}

void PhoneNotifier::onPortLost(const QString& portName)
{
    begin(NotifyCause::PortLost, portName);
}

void PhoneNotifier::onPortBack(const QString& portName)
{
    if (!m_persisting[int(NotifyCause::PortLost)].active)
        return;
    end(NotifyCause::PortLost);
    tell(NotifyCause::PortBack, portName, std::nullopt);
}

void PhoneNotifier::onUserStopped()
{
    // Ending a cause that is not active does no harm. With both ended, data or a port coming back
    // after the stop is not announced.
    end(NotifyCause::NoData);
    end(NotifyCause::PortLost);
    tell(NotifyCause::UserStopped, QString(), std::nullopt);
}

void PhoneNotifier::onUserResumed()
{
    tell(NotifyCause::UserResumed, QString(), std::nullopt);
}

void PhoneNotifier::onSamplesRecovered(qsizetype count)
{
    if (count > 0)
        tell(NotifyCause::SamplesRecovered, QString::number(count), std::nullopt);
}

void PhoneNotifier::onSavesFailing(const QString& reason)
{
    // Not kept as a persisting cause: each call makes a message, and none is repeated by the
    // timer.
    tell(NotifyCause::SavesFailing, reason, std::nullopt);
}

void PhoneNotifier::onSavesResumed(qsizetype lateLines)
{
    tell(NotifyCause::SavesResumed, QString::number(lateLines), std::nullopt);
}

void PhoneNotifier::begin(NotifyCause cause, const QString& detail)
{
    Persisting& state = m_persisting[int(cause)];
    // The first call's time and detail stand until end(); a second port name given meanwhile is
    // ignored.
    if (state.active)
        return;
    // The message sent now counts as the first, so the first repeat is due a full interval later.
    state = Persisting{true, m_clock.now(), m_clock.now(), detail};
    tell(cause, detail, std::nullopt);
    updateRepeatTimer();
}

void PhoneNotifier::end(NotifyCause cause)
{
    m_persisting[int(cause)].active = false;
    updateRepeatTimer();
}

void PhoneNotifier::checkRepeats()
{
    if (m_settings.repeatMinutes <= 0)
        return;
    const QDateTime now = m_clock.now();
    for (int i = 0; i < kNotifyCauseCount; ++i) {
        Persisting& state = m_persisting[i];
        if (state.active && state.lastSent.secsTo(now) >= qint64(m_settings.repeatMinutes) * 60) {
            // Counted from now, not from when the repeat was due: if the check comes 95 minutes
            // late, one message goes out, not several.
            state.lastSent = now;
            tell(NotifyCause(i), state.detail, state.since);
        }
    }
}

void PhoneNotifier::tell(NotifyCause cause, const QString& detail, std::optional<QDateTime> since)
{
    const NotifyMessage message = composeMessage(
        m_settings.name, NotifyEvent{cause, detail, m_readings, m_clock.now(), since});
    Q_EMIT told(cause, message);
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (channelOn(kKinds[i], m_settings))
            m_channels[i]->send(message);
    }
}

void PhoneNotifier::updateRepeatTimer()
{
    const bool persisting = std::any_of(m_persisting.begin(), m_persisting.end(),
                                        [](const Persisting& state) { return state.active; });
    const bool on = m_settings.telegramOn() || m_settings.ntfyOn();
    if (persisting && on && m_settings.repeatMinutes > 0) {
        // Starting a running QTimer restarts its interval, so frequent calls here would keep
        // putting off the tick.
        if (!m_repeatTimer.isActive())
            m_repeatTimer.start();
    } else {
        m_repeatTimer.stop();
    }
}

void PhoneNotifier::onAttemptFailed(NotifyChannel* channel, const QString& reason)
{
    // Set even when the notice is already shown. If both channels fail, the second adds no notice,
    // but onDelivered() then waits for both to deliver.
    m_failing[std::size_t(channel->kind())] = true;
    if (m_noticeShown)
        return;
    m_noticeShown = true;
    Q_EMIT failureNoticed(
        tr("Уведомление не отправлено: %1: %2").arg(channelName(channel->kind()), reason));
}

void PhoneNotifier::onDelivered(NotifyChannel* channel)
{
    m_failing[std::size_t(channel->kind())] = false;
    if (!m_noticeShown || std::find(m_failing.begin(), m_failing.end(), true) != m_failing.end())
        return;
    m_noticeShown = false;
    Q_EMIT failureCleared();
}

void PhoneNotifier::sendTest(const NotifySettings& settings)
{
    const NotifyMessage message = testMessage(settings.name, m_clock.now());
    // Shared by the reply handlers, which run after this function has returned; the last handler
    // to finish frees them.
    auto answers = std::make_shared<QStringList>();
    auto pending = std::make_shared<int>(0);
    for (const NotifyChannelKind kind : kKinds) {
        if (!channelOn(kind, settings))
            continue;
        ++*pending;
        QNetworkReply* reply = postNotifyRequest(
            m_network, buildNotifyRequest(kind, settings, message), m_timing.requestTimeout);
        const QString secret = channelSecret(kind, settings);
        connect(reply, &QNetworkReply::finished, this, [=, this] {
            // Deferred, since a reply must not be deleted inside its own signal.
            reply->deleteLater();
            const QString reason = notifyFailureReason(*reply, secret);
            answers->append(reason.isEmpty()
                                ? tr("%1: отправлено").arg(channelName(kind))
                                : tr("%1: не отправлено: %2").arg(channelName(kind), reason));
            if (--*pending == 0) {
                // Replies finish in no fixed order; sorting keeps the lines in the same order each
                // time.
                answers->sort();
                Q_EMIT testAnswered(answers->join(u'\n'));
            }
        });
    }
    // No request went out, so no handler will answer.
    if (*pending == 0)
        Q_EMIT testAnswered(tr("Не заполнены ни Telegram, ни ntfy."));
}

qint64 PhoneNotifier::droppedCount() const
{
    qint64 dropped = 0;
    for (const std::unique_ptr<NotifyChannel>& channel : m_channels)
        dropped += channel->droppedCount();
    return dropped;
}
