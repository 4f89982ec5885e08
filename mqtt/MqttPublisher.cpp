/*
 * Keeps the broker in step with the monitor over one MqttConnection. The publish calls remember
 * the latest state, link and alarms and queue unsent events; onConnected() sends what is
 * remembered after each connect. Changed settings run through stopOrderly() and start(), which
 * passes the old connection's ending to the new one. check() uses a connection of its own, apart
 * from all this. Failures pass through notice(), which tells one and stays quiet until a
 * connection has held for two seconds. The node last published is kept on record, so that
 * retirePublished() can clear it from the broker once it changes.
 */
#include "mqtt/MqttPublisher.h"

#include "base/IniFile.h"
#include "mqtt/MqttConnection.h"
#include "mqtt/MqttLog.h"
#include "mqtt/MqttPayloads.h"
#include "mqtt/MqttTopic.h"

#include <variant>

namespace {

// Events made while there is no connection, beyond which the oldest are dropped.
constexpr qsizetype kEventsKept = 20;
// finish() may use it twice, for the acknowledgement and for the goodbye, so the destructor waits
// up to twice this, 4 seconds.
constexpr std::chrono::milliseconds kGoodbyeBound{2000};
constexpr std::chrono::seconds kCheckBound{10};
// A connection that holds this long ends the notice; one that a flooding broker's first
// messages end does not.
constexpr std::chrono::seconds kClearedAfter{2};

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
    {u"Mqtt", u"Commands", &MqttSettings::commands},
};

// The node last published, written by the publisher itself whenever it changes.
constexpr SettingKey<QStringView> kPublishedTopicKey{u"Mqtt", u"PublishedTopic", u""};
constexpr SettingKey<QStringView> kPublishedNodeKey{u"Mqtt", u"PublishedNode", u""};
constexpr SettingKey<QStringView> kPublishedPrefixKey{u"Mqtt", u"PublishedPrefix", u""};

} // namespace

Result MqttPublisher::checkTopics(const MqttSettings& settings)
{
    if (const Result topic = MqttTopic::check(tr("Тема"), settings.topic); !topic)
        return topic;
    if (settings.discovery)
        return MqttTopic::check(tr("Префикс обнаружения"), settings.discoveryPrefix);
    return {};
}

MqttPublisher::MqttPublisher(QObject* parent)
    : QObject(parent)
{
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(kCheckBound);
    connect(&m_checkTimer, &QTimer::timeout, this,
            [this] { answerCheck(tr("Нет связи с брокером: нет ответа")); });
    m_clearTimer.setSingleShot(true);
    m_clearTimer.setInterval(kClearedAfter);
    connect(&m_clearTimer, &QTimer::timeout, this, [this] {
        if (std::exchange(m_noticeShown, false))
            Q_EMIT failureCleared();
    });
    setSettings(m_settings);
}

MqttPublisher::~MqttPublisher()
{
    // An open connection is dropped without a goodbye here, unless stopOrderly() came first. The
    // wait is for a goodbye still under way from that call; valid() is asked because waiting on an
    // empty future is undefined.
    m_connection.reset();
    if (m_lastEnding.valid())
        m_lastEnding.wait_for(2 * kGoodbyeBound);
}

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
    m_settingsPath = file.path();
    const QString node = file.read(kPublishedNodeKey);
    if (node.isEmpty())
        m_published.reset();
    else
        m_published = Node{file.read(kPublishedTopicKey), node, file.read(kPublishedPrefixKey)};
    setSettings(settings);
}

Result MqttPublisher::storeSettings(IniFile& file) const
{
    if (const Result stored = storeSettings(file, m_settings); !stored)
        return stored;
    if (m_published) {
        file.write(kPublishedTopicKey, m_published->topic);
        file.write(kPublishedNodeKey, m_published->id);
        file.write(kPublishedPrefixKey, m_published->prefix);
    }
    return file.writeStatus();
}

Result MqttPublisher::storeSettings(IniFile& file, const MqttSettings& settings)
{
    // Restricted before the first key is written, so that the password does not land in a file
    // others can read; on failure no key is written at all.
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
    // Compared before m_settings is overwritten, and stopped before it too: stopOrderly() sends
    // its offline messages to the topics of the old settings.
    const bool restart = m_connection && settings != m_settings;
    if (restart)
        stopOrderly();
    m_settings = settings;
    m_stateTopic = (settings.topic + QStringLiteral("/state")).toUtf8();
    m_alarmTopic = (settings.topic + QStringLiteral("/alarm")).toUtf8();
    m_eventTopic = (settings.topic + QStringLiteral("/event")).toUtf8();
    m_linkTopic = (settings.topic + QStringLiteral("/link")).toUtf8();
    // A kept state carries the old topic inside the message and would go there. The link and the
    // alarms are kept as bare values, so they go out under the new topics after the restart.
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

// Does nothing with a connection already there or with settings that are off. Topics that fail the
// check leave no connection, and nothing tries again until the next call.
void MqttPublisher::start()
{
    if (m_connection || !m_settings.on())
        return;
    if (const Result topics = checkTopics(m_settings); !topics) {
        qCWarning(mqttLog).noquote() << "MQTT not started:" << topics.message();
        notice(QStringLiteral("MQTT: ") + topics.message());
        return;
    }
    MqttConnection::Commands commands;
    if (m_settings.commands)
        commands = {(m_settings.topic + QStringLiteral("/command")).toUtf8(),
                    QByteArray(MqttPayloads::kResetAlarms)};
    // The will is the same retained "offline" that stopOrderly() sends, so the status ends alike
    // with or without a goodbye. The last ending holds the start back: otherwise the old
    // connection's "offline" could arrive after the new one's "online" and stay there.
    m_connection = std::make_unique<MqttConnection>(m_settings, m_timing, status("offline"),
                                                    commands, m_lastEnding);
    connect(m_connection.get(), &MqttConnection::connected, this, &MqttPublisher::onConnected);
    connect(m_connection.get(), &MqttConnection::attemptFailed, this,
            &MqttPublisher::onAttemptFailed);
    connect(m_connection.get(), &MqttConnection::troubled, this, [this](const QString& problem) {
        qCWarning(mqttLog).noquote() << "MQTT:" << problem;
        notice(QStringLiteral("MQTT: ") + problem);
    });
    connect(m_connection.get(), &MqttConnection::commandReceived, this, &MqttPublisher::onCommand);
    connect(m_connection.get(), &MqttConnection::commandIgnored, this,
            [](const QByteArray& payload, bool retained) {
                // Percent-encoded, since the payload can hold any bytes: a line break appears as
                // %0A and cannot split the log line. Spaces are left as they are.
                qCWarning(mqttLog).noquote()
                    << "MQTT command ignored (told once a connection):"
                    << (retained ? "a retained message" : "not the documented payload")
                    << payload.toPercentEncoding(" ");
            });
}

void MqttPublisher::stopOrderly()
{
    if (!m_connection)
        return;
    // The link is retained and the will covers the status alone, so without this message the link
    // would still read "online" after the monitor has gone.
    if (m_connected)
        m_connection->publish(link(false));
    m_lastEnding = m_connection->finish(status("offline"), kGoodbyeBound);
    // The network thread goes on with the goodbye by itself, so the object can go at once. It
    // sends no more signals then, so the flag and the timer are reset by hand.
    m_connection.reset();
    m_connected = false;
    m_clearTimer.stop();
}

void MqttPublisher::publishState(const Readings& readings, const QDateTime& time,
                                 const AlarmFlags& alarms, int checksumErrors)
{
    if (!m_connection)
        return;
    // Kept even while the broker is away, each packet replacing the last, so that onConnected()
    // sends the newest one. At QoS 0 a lost one is made good by the next packet.
    m_lastState = MqttMessage{m_stateTopic,
                              MqttPayloads::state(readings, time, alarms, checksumErrors), 0, true};
    if (m_connected)
        m_connection->publish(*m_lastState);
}

void MqttPublisher::publishLink(bool online)
{
    // Nothing is known before the first call, so that one counts as a change even with false;
    // later repeats are not sent. The value is kept without a connection too.
    if (std::exchange(m_linkOnline, online) == online)
        return;
    if (m_connected)
        send(link(online));
}

void MqttPublisher::publishAlarms(const AlarmFlags& alarms)
{
    if (std::exchange(m_lastAlarms, alarms) == alarms)
        return;
    if (m_connected)
        send(MqttMessage{m_alarmTopic, MqttPayloads::alarms(alarms), 1, true});
}

// Unlike the state, events are queued and not replaced. publish() can refuse while m_connected is
// still true, as news of a break arrives by a queued signal; the event then joins the queue. The
// 21st pushes out the oldest.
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
        Q_EMIT checkAnswered(tr("Не указан адрес брокера."));
        return;
    }
    if (const Result topics = checkTopics(settings); !topics) {
        Q_EMIT checkAnswered(topics.message());
        return;
    }
    // No will and no commands, so the trial leaves nothing on the broker. A check still running is
    // replaced and its own answer does not come.
    m_check = std::make_unique<MqttConnection>(settings, MqttTiming{}, std::nullopt);
    connect(m_check.get(), &MqttConnection::connected, this,
            [this] { answerCheck(tr("Соединение с брокером установлено.")); });
    connect(m_check.get(), &MqttConnection::attemptFailed, this, [this](const QString& reason) {
        answerCheck(tr("Нет связи с брокером: %1").arg(reason));
    });
    m_checkTimer.start();
}

void MqttPublisher::answerCheck(const QString& answer)
{
    m_checkTimer.stop();
    // Called from the connection's own signal: it goes once the signal has returned.
    if (m_check)
        m_check.release()->deleteLater();
    // Comes last, with m_check already empty, so that a receiver may start the next check right
    // here.
    Q_EMIT checkAnswered(answer);
}

// The order matters: removal goes first, so it cannot empty anything sent after it; the status and
// the link precede discovery, so a new entity finds its availability; the values follow the
// configs that read them.
void MqttPublisher::onConnected()
{
    m_connected = true;
    m_clearTimer.start();
    retirePublished();
    send(status("online"));
    if (m_linkOnline)
        send(link(*m_linkOnline));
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
    m_clearTimer.stop();
    // The notice shows the first failure; the log keeps every one.
    qCWarning(mqttLog).noquote() << "MQTT not connected:" << reason;
    notice(tr("MQTT: нет связи с брокером: %1").arg(reason));
}

void MqttPublisher::onCommand(int dropped)
{
    // Those that came while one was on its way were the same press, or a flood.
    qCInfo(mqttLog).noquote() << "MQTT command" << MqttPayloads::kResetAlarms << "taken at"
                              << QDateTime::currentDateTime().toString(Qt::ISODateWithMs)
                              << (dropped > 0
                                      ? QStringLiteral("(%1 more dropped before it)").arg(dropped)
                                      : QString());
    Q_EMIT resetRequested();
}

void MqttPublisher::notice(const QString& text)
{
    if (std::exchange(m_noticeShown, true))
        return;
    Q_EMIT failureNoticed(text);
}

// Needs m_connected to be true, which it is only while there is a connection. A refusal is passed
// over: onConnected() sends the state, link and alarms again.
void MqttPublisher::send(const MqttMessage& message)
{
    m_connection->publish(message);
}

void MqttPublisher::sendDiscovery()
{
    if (!m_settings.discovery)
        return;
    for (const MqttMessage& message : MqttPayloads::discovery(m_settings, m_incubatorName))
        send(message);
}

// The prefix counts as empty with discovery off, so switching it off looks like a changed node and
// gets the configs removed.
MqttPublisher::Node MqttPublisher::current() const
{
    return Node{m_settings.topic, MqttPayloads::node(m_settings.topic),
                m_settings.discovery ? m_settings.discoveryPrefix : QString()};
}

void MqttPublisher::retirePublished()
{
    const Node now = current();
    // Nothing written down: an earlier version published the topic's device, under the node
    // id it made.
    const Node last =
        m_published.value_or(Node{now.topic, MqttPayloads::earlierNode(now.topic),
                                  m_settings.discovery ? m_settings.discoveryPrefix : QString()});
    if (last == now)
        return;
    // With a new topic the id changes as well, and both configs and values go. With discovery
    // switched off the topic stays, and just the configs under the old prefix go. With it switched
    // on the old prefix is empty, so the list is too.
    const bool configsStay = last.id == now.id && last.prefix == now.prefix;
    const QList<MqttMessage> removed =
        MqttPayloads::retired(last.topic == now.topic ? QString() : last.topic, last.id,
                              configsStay ? QString() : last.prefix);
    qCInfo(mqttLog).noquote() << "MQTT: removing node" << last.id << "of topic" << last.topic
                              << "from the broker:" << removed.size() << "retained messages";
    for (const MqttMessage& message : removed)
        send(message);
    m_published = now;
    if (m_settingsPath.isEmpty())
        return;
    // Written at once and not left to storeSettings(), so that the next run knows what to remove
    // even if the settings are not stored. After a failed write this run still has m_published.
    IniFile file(m_settingsPath);
    file.write(kPublishedTopicKey, now.topic);
    file.write(kPublishedNodeKey, now.id);
    file.write(kPublishedPrefixKey, now.prefix);
    if (const Result written = file.writeStatus(); !written)
        qCWarning(mqttLog).noquote()
            << "MQTT: the node published is not written down:" << written.message();
}

MqttMessage MqttPublisher::status(const char* text) const
{
    return MqttMessage{(m_settings.topic + QStringLiteral("/status")).toUtf8(), QByteArray(text), 1,
                       true};
}

MqttMessage MqttPublisher::link(bool online) const
{
    return MqttMessage{m_linkTopic, online ? QByteArray("online") : QByteArray("offline"), 1, true};
}
