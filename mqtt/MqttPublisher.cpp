#include "mqtt/MqttPublisher.h"

#include "base/IniFile.h"
#include "mqtt/MqttConnection.h"
#include "mqtt/MqttLog.h"
#include "mqtt/MqttPayloads.h"

#include <variant>

namespace {

const QString kNoticePrefix = QStringLiteral("MQTT: нет связи с брокером: ");
// Events made while there is no connection, beyond which the oldest are dropped.
constexpr qsizetype kEventsKept = 20;
constexpr std::chrono::milliseconds kGoodbyeBound{2000};
constexpr std::chrono::seconds kCheckBound{10};

// The section's keys, for both the load and the store; the defaults are MqttSettings' own.
struct SettingsKey {
    QStringView section;
    QStringView key;
    std::variant<QString MqttSettings::*, int MqttSettings::*, bool MqttSettings::*> field;
};

const SettingsKey kKeys[] = {
    {u"Mqtt", u"Host", &MqttSettings::host},
    {u"Mqtt", u"Port", &MqttSettings::port},
    {u"Mqtt", u"User", &MqttSettings::user},
    {u"Mqtt", u"Password", &MqttSettings::password},
    {u"Mqtt", u"Tls", &MqttSettings::tls},
    {u"Mqtt", u"CaFile", &MqttSettings::caFile},
    {u"Mqtt", u"Topic", &MqttSettings::topic},
    {u"Mqtt", u"Discovery", &MqttSettings::discovery},
    {u"Mqtt", u"DiscoveryPrefix", &MqttSettings::discoveryPrefix},
};

} // namespace

MqttPublisher::MqttPublisher(QObject* parent)
    : QObject(parent)
{
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(kCheckBound);
    connect(&m_checkTimer, &QTimer::timeout, this,
            [this] { answerCheck(QStringLiteral("Нет связи с брокером: нет ответа")); });
    setSettings(m_settings);
}

MqttPublisher::~MqttPublisher() = default;

void MqttPublisher::loadSettings(const IniFile& file)
{
    const MqttSettings defaults;
    MqttSettings settings;
    for (const SettingsKey& key : kKeys) {
        if (const auto* text = std::get_if<QString MqttSettings::*>(&key.field))
            settings.** text = file.readString(key.section, key.key, defaults.**text);
        else if (const auto* number = std::get_if<int MqttSettings::*>(&key.field))
            settings.** number = file.readInteger(key.section, key.key, defaults.**number);
        else if (const auto* flag = std::get_if<bool MqttSettings::*>(&key.field))
            settings.** flag = file.readBool(key.section, key.key, defaults.**flag);
    }
    if (settings.port < 1 || settings.port > 65535)
        settings.port = defaults.port;
    // Refused only where the file cannot be changed at all; the program goes on without it.
    if (!settings.password.isEmpty())
        IniFile(file.path()).restrictToOwner();
    setSettings(settings);
}

Result MqttPublisher::storeSettings(IniFile& file) const
{
    return storeSettings(file, m_settings);
}

Result MqttPublisher::storeSettings(IniFile& file, const MqttSettings& settings)
{
    if (!settings.password.isEmpty()) {
        const Result restricted = file.restrictToOwner();
        if (!restricted)
            return restricted;
    }
    for (const SettingsKey& key : kKeys) {
        if (const auto* text = std::get_if<QString MqttSettings::*>(&key.field))
            file.writeString(key.section, key.key, settings.**text);
        else if (const auto* number = std::get_if<int MqttSettings::*>(&key.field))
            file.writeInteger(key.section, key.key, settings.**number);
        else if (const auto* flag = std::get_if<bool MqttSettings::*>(&key.field))
            file.writeBool(key.section, key.key, settings.**flag);
    }
    return file.writeStatus();
}

void MqttPublisher::setSettings(const MqttSettings& settings)
{
    const bool restart = m_connection && settings != m_settings;
    if (restart)
        stopOrderly();
    m_settings = settings;
    m_stateTopic = (settings.topic + QStringLiteral("/state")).toUtf8();
    m_alarmTopic = (settings.topic + QStringLiteral("/alarm")).toUtf8();
    m_eventTopic = (settings.topic + QStringLiteral("/event")).toUtf8();
    m_lastState.reset();
    if (restart)
        start();
}

void MqttPublisher::setIncubatorName(const QString& name)
{
    if (std::exchange(m_incubatorName, name) != name && m_connected)
        sendDiscovery();
}

void MqttPublisher::setTiming(const MqttTiming& timing)
{
    m_timing = timing;
}

void MqttPublisher::start()
{
    if (m_connection || !m_settings.on())
        return;
    m_connection = std::make_unique<MqttConnection>(m_settings, m_timing, status("offline"));
    connect(m_connection.get(), &MqttConnection::connected, this, &MqttPublisher::onConnected);
    connect(m_connection.get(), &MqttConnection::attemptFailed, this,
            &MqttPublisher::onAttemptFailed);
}

void MqttPublisher::stopOrderly()
{
    if (!m_connection)
        return;
    m_connection->finish(status("offline"), kGoodbyeBound);
    m_connection.reset();
    m_connected = false;
}

void MqttPublisher::publishState(const Readings& readings, const QDateTime& time,
                                 const AlarmFlags& alarms)
{
    if (!m_connection)
        return;
    m_lastState = MqttMessage{m_stateTopic, MqttPayloads::state(readings, time, alarms), 0, true};
    if (m_connected)
        m_connection->publish(*m_lastState);
}

void MqttPublisher::publishAlarms(const AlarmFlags& alarms)
{
    if (std::exchange(m_lastAlarms, alarms) == alarms)
        return;
    if (m_connected)
        send(MqttMessage{m_alarmTopic, MqttPayloads::alarms(alarms), 1, true});
}

void MqttPublisher::publishEvent(const QString& text)
{
    if (!m_connection)
        return;
    const QByteArray payload = text.toUtf8();
    if (m_connected && m_connection->publish(MqttMessage{m_eventTopic, payload, 1, false}))
        return;
    m_pendingEvents.append(payload);
    if (m_pendingEvents.size() > kEventsKept)
        m_pendingEvents.removeFirst();
}

void MqttPublisher::check(const MqttSettings& settings)
{
    if (!settings.on()) {
        Q_EMIT checkAnswered(QStringLiteral("Не указан адрес брокера."));
        return;
    }
    m_check = std::make_unique<MqttConnection>(settings, MqttTiming{}, std::nullopt);
    connect(m_check.get(), &MqttConnection::connected, this,
            [this] { answerCheck(QStringLiteral("Соединение с брокером установлено.")); });
    connect(m_check.get(), &MqttConnection::attemptFailed, this, [this](const QString& reason) {
        answerCheck(QStringLiteral("Нет связи с брокером: ") + reason);
    });
    m_checkTimer.start();
}

void MqttPublisher::answerCheck(const QString& answer)
{
    m_checkTimer.stop();
    // Called from the connection's own signal: it goes once the signal has returned.
    if (m_check)
        m_check.release()->deleteLater();
    Q_EMIT checkAnswered(answer);
}

void MqttPublisher::onConnected()
{
    m_connected = true;
    if (std::exchange(m_noticeShown, false))
        Q_EMIT failureCleared();
    send(status("online"));
    if (m_settings.discovery)
        sendDiscovery();
    if (m_lastState)
        send(*m_lastState);
    if (m_lastAlarms)
        send(MqttMessage{m_alarmTopic, MqttPayloads::alarms(*m_lastAlarms), 1, true});
    for (const QByteArray& event : std::exchange(m_pendingEvents, {}))
        send(MqttMessage{m_eventTopic, event, 1, false});
}

void MqttPublisher::onAttemptFailed(const QString& reason)
{
    m_connected = false;
    // The notice shows the first failure; the log keeps every one.
    qCWarning(mqttLog).noquote() << "MQTT not connected:" << reason;
    if (std::exchange(m_noticeShown, true))
        return;
    Q_EMIT failureNoticed(kNoticePrefix + reason);
}

void MqttPublisher::send(const MqttMessage& message)
{
    m_connection->publish(message);
}

void MqttPublisher::sendDiscovery()
{
    for (const MqttMessage& message : MqttPayloads::discovery(m_settings, m_incubatorName))
        send(message);
}

MqttMessage MqttPublisher::status(const char* text) const
{
    return MqttMessage{(m_settings.topic + QStringLiteral("/status")).toUtf8(), QByteArray(text), 1,
                       true};
}
