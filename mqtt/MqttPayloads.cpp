/*
 * Turns readings, alarm flags and settings into the topics and JSON texts that go to the broker.
 * The texts sent with every packet are appended by hand to one byte array; the discovery configs
 * are built as JSON objects. entities() is the one table behind discovery: discovery() completes
 * its entries, and retired() walks it to empty their config topics, so an entry taken out is no
 * longer removed from a broker either. The value templates in it read the keys that state() and
 * alarms() write, so both sides have to change together.
 */
#include "mqtt/MqttPayloads.h"

#include "intake/Outputs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cstdlib>

namespace {

// A name Home Assistant shows, in the interface's language; its source text is the Russian
// one.
QString shown(const char* name)
{
    return QCoreApplication::translate("MqttPayloads", name);
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The state and the alarm flags go out with every packet: written by hand, in the key order
// and number forms QJsonDocument gives the discovery configs.
void appendFlag(QByteArray& json, const char* key, bool on)
{
    json += key;
    json += on ? "true" : "false";
}

// Each key literal brings its own punctuation: the first opens the object, the others start with a
// comma. A flag added or moved has to keep that form.
void appendFlags(QByteArray& json, const AlarmFlags& flags)
{
    appendFlag(json, "{\"humidity\":", flags.humidity);
    appendFlag(json, ",\"no_data\":", flags.noData);
    appendFlag(json, ",\"t1\":", flags.t1);
    appendFlag(json, ",\"t2\":", flags.t2);
    json += '}';
}

// The state goes out with every packet: its numbers are written without QByteArray::number's
// locale machinery or printf, which took most of its cost.
void appendNumber(QByteArray& json, int value)
{
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    // to_chars writes no terminating zero, hence the append by length.
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    json.append(digits, end - digits);
}

// Zero-padded to the width, as in a date: 05.
void appendDigits(QByteArray& json, int value, int width)
{
    // The width may be at most 4, as for a year. Digits are filled from the right: 5 at width 2
    // gives '5', then '0' before it.
    char digits[4];
    for (int at = width - 1; at >= 0; --at, value /= 10)
        digits[at] = char('0' + value % 10);
    json.append(digits, width);
}

// Degrees from tenths, without a fraction when it is nought: 37.5, 37, -0.5.
void appendDegrees(QByteArray& json, const char* key, int tenths)
{
    json += key;
    // The sign is written by itself because the whole part can lose it: -5 / 10 is 0. So -5 gives
    // "-", "0" and ".5", and -125 gives -12.5.
    if (tenths < 0)
        json += '-';
    const int magnitude = std::abs(tenths);
    appendNumber(json, magnitude / 10);
    if (magnitude % 10 != 0) {
        json += '.';
        json += char('0' + magnitude % 10);
    }
}

// As Qt::ISODate writes a time fixed from UTC, "2026-12-24T22:58:05+03:00", or "Z" for UTC
// itself; a local time's own ISO text would leave out the offset.
void appendIsoTime(QByteArray& json, const QDateTime& time)
{
    // The date and the clock are read in the time's own offset, the one appended at the end, so
    // the text names the right moment in any zone.
    const QDate date = time.date();
    const QTime clock = time.time();
    appendDigits(json, date.year(), 4);
    json += '-';
    appendDigits(json, date.month(), 2);
    json += '-';
    appendDigits(json, date.day(), 2);
    json += 'T';
    appendDigits(json, clock.hour(), 2);
    json += ':';
    appendDigits(json, clock.minute(), 2);
    json += ':';
    appendDigits(json, clock.second(), 2);
    // In seconds: 10800 makes 180 minutes and "+03:00"; -12600 makes "-", then 210 minutes and
    // "03:30". The sign is taken before abs() drops it.
    const int offset = time.offsetFromUtc();
    if (offset == 0) {
        json += 'Z';
        return;
    }
    json += offset < 0 ? '-' : '+';
    const int minutes = std::abs(offset) / 60;
    appendDigits(json, minutes / 60, 2);
    json += ':';
    appendDigits(json, minutes % 60, 2);
}

// One entity of the device: its component and object id, and what its config says beyond
// what every config says.
struct Entity {
    const char* component;
    // Goes into the config topic and the unique_id, so it has to stay the same from run to run: a
    // renamed one is a new entity to Home Assistant, with the old config still retained.
    QString object;
    QJsonObject config;
    // Available while the monitor is up and the data come; otherwise while the monitor is up.
    bool needsData;
};

// "t1" gives "{{ 'ON' if value_json.t1 else 'OFF' }}". ON and OFF are what Home Assistant's binary
// sensors expect by default, so these configs name no payloads.
QString onOffTemplate(const QString& valueKey)
{
    return QStringLiteral("{{ 'ON' if value_json.%1 else 'OFF' }}").arg(valueKey);
}

// What an output's switching means to Home Assistant; none where no class fits.
const char* outputClass(Output output)
{
    switch (output) {
    case Output::Heating:
        return "heat";
    case Output::Humidifier:
        return "moisture";
    case Output::TrayMovement:
    case Output::TrayReverse:
        return "moving";
    case Output::EmergencyCooling:
        return "problem";
    case Output::EmergencyRelay:
        return "safety";
    case Output::SoundAlarm:
    case Output::DifferenceT1T2:
        break;
    }
    return nullptr;
}

// Everything the device can have, whatever the settings: the button is listed even without
// commands, so that discovery() can empty its config. What is common to all configs is left for
// discovery() to add.
QList<Entity> entities(const QString& topic)
{
    const QString state = topic + QStringLiteral("/state");
    const QString alarm = topic + QStringLiteral("/alarm");
    const auto key = [](const char* name) { return QString::fromLatin1(name); };
    QList<Entity> list;
    struct Reading {
        const char* object;
        QString name;
        const char* deviceClass;
        QString unit;
    };
    // The object id is also the key read from the state: "t1" becomes value_json.t1, which state()
    // has to write.
    const Reading readings[] = {
        {"t1", QStringLiteral("T1"), "temperature", QStringLiteral("°C")},
        {"t2", QStringLiteral("T2"), "temperature", QStringLiteral("°C")},
        {"t3", QStringLiteral("T3"), "temperature", QStringLiteral("°C")},
        {"humidity", shown(QT_TRANSLATE_NOOP("MqttPayloads", "Влажность")), "humidity",
         QStringLiteral("%")},
    };
    for (const Reading& reading : readings) {
        list.append({"sensor", key(reading.object),
                     QJsonObject{
                         {key("name"), reading.name},
                         {key("state_topic"), state},
                         {key("value_template"),
                          QStringLiteral("{{ value_json.%1 }}").arg(key(reading.object))},
                         {key("device_class"), key(reading.deviceClass)},
                         {key("unit_of_measurement"), reading.unit},
                         {key("state_class"), key("measurement")},
                     },
                     true});
    }
    for (const Output output : Outputs::all) {
        // Positions count from 1, the JSON array from 0: position 1 reads outputs[0]. That fits as
        // long as Outputs::all runs in position order, since state() fills the array by walking
        // it.
        const int position = Outputs::position(output);
        QJsonObject config{
            // The name the window's help shows, not the one files keep.
            {key("name"),
             QCoreApplication::translate("Outputs", Outputs::name(output).toUtf8().constData())},
            {key("state_topic"), state},
            {key("value_template"), onOffTemplate(QStringLiteral("outputs[%1]").arg(position - 1))},
        };
        if (const char* deviceClass = outputClass(output))
            config.insert(key("device_class"), key(deviceClass));
        list.append({"binary_sensor", QStringLiteral("output%1").arg(position), config, true});
    }
    struct Alarm {
        const char* object;
        QString name;
        const char* valueKey;
    };
    const Alarm alarms[] = {
        {"alarm_t1", shown(QT_TRANSLATE_NOOP("MqttPayloads", "Тревога T1")), "t1"},
        {"alarm_t2", shown(QT_TRANSLATE_NOOP("MqttPayloads", "Тревога T2")), "t2"},
        {"alarm_humidity", shown(QT_TRANSLATE_NOOP("MqttPayloads", "Тревога влажности")),
         "humidity"},
        {"alarm_no_data", shown(QT_TRANSLATE_NOOP("MqttPayloads", "Нет данных")), "no_data"},
    };
    // Not tied to the data: an alarm for missing data would turn unavailable just when it matters
    // if it hung on the link topic.
    for (const Alarm& entry : alarms) {
        list.append({"binary_sensor", key(entry.object),
                     QJsonObject{
                         {key("name"), entry.name},
                         {key("state_topic"), alarm},
                         {key("value_template"), onOffTemplate(key(entry.valueKey))},
                         {key("device_class"), key("problem")},
                     },
                     false});
    }
    const QString diagnostic = QStringLiteral("diagnostic");
    // It reads the very topic the data's availability hangs on; needing the data, it would show as
    // unavailable instead of disconnected on "offline".
    list.append({"binary_sensor", key("link"),
                 QJsonObject{
                     {key("name"), shown(QT_TRANSLATE_NOOP("MqttPayloads", "Связь с инкубатором"))},
                     {key("state_topic"), topic + QStringLiteral("/link")},
                     {key("payload_on"), key("online")},
                     {key("payload_off"), key("offline")},
                     {key("device_class"), key("connectivity")},
                     {key("entity_category"), diagnostic},
                 },
                 false});
    list.append({"sensor", key("last_packet"),
                 QJsonObject{
                     {key("name"), shown(QT_TRANSLATE_NOOP("MqttPayloads", "Последний пакет"))},
                     {key("state_topic"), state},
                     {key("value_template"), QStringLiteral("{{ value_json.time }}")},
                     {key("device_class"), key("timestamp")},
                     {key("entity_category"), diagnostic},
                 },
                 false});
    // The count starts over with the monitor; total_increasing makes Home Assistant take a fall,
    // say from 12 to 0, as a new start and not as a negative step.
    list.append(
        {"sensor", key("checksum_errors"),
         QJsonObject{
             {key("name"), shown(QT_TRANSLATE_NOOP("MqttPayloads", "Ошибки контрольной суммы"))},
             {key("state_topic"), state},
             {key("value_template"), QStringLiteral("{{ value_json.checksum_errors }}")},
             {key("state_class"), key("total_increasing")},
             {key("entity_category"), diagnostic},
         },
         false});
    // The payload is the constant that MqttPublisher::start() gives the connection to listen for.
    // discovery() knows the button by its command_topic key.
    list.append({"button", key("reset_alarms"),
                 QJsonObject{
                     {key("name"), shown(QT_TRANSLATE_NOOP("MqttPayloads", "Сброс тревоги"))},
                     {key("command_topic"), topic + QStringLiteral("/command")},
                     {key("payload_press"), QString::fromLatin1(MqttPayloads::kResetAlarms)},
                 },
                 false});
    return list;
}

// For example "homeassistant/sensor/farm_0a1b2c3d/t1/config". discovery() and retired() both come
// here, since a retained config is removed by an empty payload on exactly the topic it was
// published on.
QByteArray configTopic(const QString& prefix, const Entity& entity, const QString& nodeId)
{
    return (prefix + u'/' + QString::fromLatin1(entity.component) + u'/' + nodeId + u'/' +
            entity.object + QStringLiteral("/config"))
        .toUtf8();
}

// Home Assistant's node ids and object ids hold these alone.
bool allowedInId(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-';
}

} // namespace

namespace MqttPayloads {

QByteArray state(const Readings& readings, const QDateTime& time, const AlarmFlags& alarms,
                 int checksumErrors)
{
    QByteArray json;
    json.reserve(256);
    json += "{\"alarms\":";
    appendFlags(json, alarms);
    json += ",\"checksum_errors\":";
    appendNumber(json, checksumErrors);
    json += ",\"humidity\":";
    if (readings.hm < 0)
        json += "null";
    else
        appendNumber(json, readings.hm);
    // The field holds digits and "_" alone: nothing in it needs escaping.
    json += ",\"out\":\"";
    json += readings.outputs.toLatin1();
    json += "\",\"outputs\":[";
    // The order is the one the templates' indexes rely on. The comma test compares the output
    // itself with the first, which needs each output to stand in the list once.
    for (const Output output : Outputs::all) {
        if (output != Outputs::all.front())
            json += ',';
        json += Outputs::isOn(readings.outputs, output) ? "true" : "false";
    }
    json += ']';
    appendDegrees(json, ",\"t1\":", readings.t1);
    appendDegrees(json, ",\"t2\":", readings.t2);
    appendDegrees(json, ",\"t3\":", readings.t3);
    json += ",\"time\":\"";
    appendIsoTime(json, time);
    json += "\"}";
    return json;
}

QByteArray alarms(const AlarmFlags& flags)
{
    QByteArray json;
    appendFlags(json, flags);
    return json;
}

// Makes the readable part first, then adds the hash of the untouched topic. "farm//inc 1/" becomes
// "farm_inc_1_", loses the last "_" and gets "_" and eight digits. Topics that read alike, such as
// "a/b" and "a_b", are told apart by the digits.
QString node(const QString& topic)
{
    QString readable;
    for (const QChar c : topic) {
        const QChar kept = allowedInId(c) ? c : u'_';
        // A run of what is not allowed reads as one "_".
        if (kept != u'_' || !readable.endsWith(u'_'))
            readable += kept;
    }
    // The loop above leaves at most one "_" at either end, as it merges the topic's own
    // underscores too. A topic with nothing kept is down to a single "_" here and ends up empty.
    while (readable.startsWith(u'_'))
        readable.remove(0, 1);
    while (readable.endsWith(u'_'))
        readable.chop(1);
    // The same topic gives the same hash on every machine and in every version.
    const QByteArray hash =
        QCryptographicHash::hash(topic.toUtf8(), QCryptographicHash::Sha256).left(4).toHex();
    return readable.isEmpty() ? QString::fromLatin1(hash)
                              : readable + u'_' + QString::fromLatin1(hash);
}

// One "_" for each character, with no merging and no hash: "a//b" gives "a__b".
// MqttPublisher::retirePublished() uses it to find configs to remove, so its result must stay as
// it is.
QString earlierNode(const QString& topic)
{
    QString node = topic;
    for (QChar& c : node) {
        if (!allowedInId(c))
            c = u'_';
    }
    return node;
}

QList<MqttMessage> discovery(const MqttSettings& settings, const QString& incubatorName)
{
    const QString nodeId = node(settings.topic);
    const QJsonObject device{
        {QStringLiteral("identifiers"), QJsonArray{nodeId}},
        {QStringLiteral("name"), incubatorName},
        {QStringLiteral("model"), shown(QT_TRANSLATE_NOOP("MqttPayloads", "Монитор инкубатора"))},
        {QStringLiteral("sw_version"), QStringLiteral(INCUBATOR_VERSION)},
    };
    const QJsonObject origin{
        {QStringLiteral("name"), QStringLiteral("incubator-monitor")},
        {QStringLiteral("sw_version"), QStringLiteral(INCUBATOR_VERSION)},
        {QStringLiteral("support_url"), QStringLiteral(INCUBATOR_HOME_PAGE)},
    };
    // The two words have to be those MqttPublisher sends on the status and link topics, or Home
    // Assistant would not recognise them as a change of availability.
    const auto availability = [&](const char* suffix) {
        return QJsonObject{
            {QStringLiteral("topic"), settings.topic + QString::fromLatin1(suffix)},
            {QStringLiteral("payload_available"), QStringLiteral("online")},
            {QStringLiteral("payload_not_available"), QStringLiteral("offline")},
        };
    };
    const QJsonArray monitorOnly{availability("/status")};
    const QJsonArray monitorAndData{availability("/status"), availability("/link")};

    QList<MqttMessage> messages;
    for (Entity& entity : entities(settings.topic)) {
        const QByteArray topic = configTopic(settings.discoveryPrefix, entity, nodeId);
        if (entity.config.contains(QStringLiteral("command_topic")) && !settings.commands) {
            // Removed, should an earlier run with commands have published it.
            messages.append(MqttMessage{topic, {}, 1, true});
            continue;
        }
        QJsonObject& config = entity.config;
        config.insert(QStringLiteral("unique_id"), nodeId + u'_' + entity.object);
        config.insert(QStringLiteral("availability"),
                      entity.needsData ? monitorAndData : monitorOnly);
        config.insert(QStringLiteral("availability_mode"), QStringLiteral("all"));
        config.insert(QStringLiteral("device"), device);
        config.insert(QStringLiteral("origin"), origin);
        messages.append(MqttMessage{topic, compact(config), 1, true});
    }
    return messages;
}

// Takes the node id instead of working it out, so that ids from node() and from earlierNode() can
// both be removed. With an empty topic and an empty prefix the list is empty.
QList<MqttMessage> retired(const QString& topic, const QString& nodeId, const QString& prefix)
{
    QList<MqttMessage> messages;
    if (!prefix.isEmpty()) {
        for (const Entity& entity : entities(topic))
            messages.append(MqttMessage{configTopic(prefix, entity, nodeId), {}, 1, true});
    }
    if (!topic.isEmpty()) {
        // The topics published with retain; "/event" goes out unretained and "/command" is
        // listened to, so neither has a message of the monitor's to remove.
        for (const char* suffix : {"/state", "/alarm", "/link", "/status"})
            messages.append(
                MqttMessage{(topic + QString::fromLatin1(suffix)).toUtf8(), {}, 1, true});
    }
    return messages;
}

} // namespace MqttPayloads
