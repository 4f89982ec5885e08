#include "mqtt/MqttPayloads.h"

#include "intake/Outputs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cstdlib>

namespace {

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
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    json.append(digits, end - digits);
}

// Zero-padded to the width, as in a date: 05.
void appendDigits(QByteArray& json, int value, int width)
{
    char digits[4];
    for (int at = width - 1; at >= 0; --at, value /= 10)
        digits[at] = char('0' + value % 10);
    json.append(digits, width);
}

// Degrees from tenths, without a fraction when it is nought: 37.5, 37, -0.5.
void appendDegrees(QByteArray& json, const char* key, int tenths)
{
    json += key;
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

struct Sensor {
    const char* object;
    QString name;
    const char* deviceClass;
    QString unit;
};

struct BinarySensor {
    QString object;
    QString name;
    const char* topic;       // under the settings' topic
    QString valueKey;        // what value_json is asked for
    const char* deviceClass; // nullptr: none
};

QString onOffTemplate(const QString& valueKey)
{
    return QStringLiteral("{{ 'ON' if value_json.%1 else 'OFF' }}").arg(valueKey);
}

} // namespace

namespace MqttPayloads {

QByteArray state(const Readings& readings, const QDateTime& time, const AlarmFlags& alarms)
{
    QByteArray json;
    json.reserve(256);
    json += "{\"alarms\":";
    appendFlags(json, alarms);
    json += ",\"humidity\":";
    if (readings.hm < 0)
        json += "null";
    else
        appendNumber(json, readings.hm);
    // The field holds digits and "_" alone: nothing in it needs escaping.
    json += ",\"out\":\"";
    json += readings.outputs.toLatin1();
    json += "\",\"outputs\":[";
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

QString node(const QString& topic)
{
    QString node = topic;
    for (QChar& c : node) {
        const bool kept = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                          (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!kept)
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
        {QStringLiteral("model"), QStringLiteral("Монитор инкубатора")},
        {QStringLiteral("sw_version"), QStringLiteral(INCUBATOR_VERSION)},
    };
    const QString statusTopic = settings.topic + QStringLiteral("/status");
    QList<MqttMessage> messages;
    const auto add = [&](const QString& component, const QString& object, QJsonObject config) {
        config.insert(QStringLiteral("unique_id"), nodeId + u'_' + object);
        config.insert(QStringLiteral("availability_topic"), statusTopic);
        config.insert(QStringLiteral("device"), device);
        const QString topic = settings.discoveryPrefix + u'/' + component + u'/' + nodeId + u'/' +
                              object + QStringLiteral("/config");
        messages.append(MqttMessage{topic.toUtf8(), compact(config), 1, true});
    };

    const QString stateTopic = settings.topic + QStringLiteral("/state");
    const Sensor sensors[] = {
        {"t1", QStringLiteral("T1"), "temperature", QStringLiteral("°C")},
        {"t2", QStringLiteral("T2"), "temperature", QStringLiteral("°C")},
        {"t3", QStringLiteral("T3"), "temperature", QStringLiteral("°C")},
        {"humidity", QStringLiteral("Влажность"), "humidity", QStringLiteral("%")},
    };
    for (const Sensor& sensor : sensors) {
        const QString object = QString::fromLatin1(sensor.object);
        add(QStringLiteral("sensor"), object,
            QJsonObject{
                {QStringLiteral("name"), sensor.name},
                {QStringLiteral("state_topic"), stateTopic},
                {QStringLiteral("value_template"),
                 QStringLiteral("{{ value_json.%1 }}").arg(object)},
                {QStringLiteral("device_class"), QString::fromLatin1(sensor.deviceClass)},
                {QStringLiteral("unit_of_measurement"), sensor.unit},
                {QStringLiteral("state_class"), QStringLiteral("measurement")},
            });
    }

    QList<BinarySensor> binarySensors;
    for (const Output output : Outputs::all) {
        const int position = Outputs::position(output);
        binarySensors.append({QStringLiteral("output%1").arg(position), Outputs::name(output),
                              "state", QStringLiteral("outputs[%1]").arg(position - 1), nullptr});
    }
    binarySensors.append({QStringLiteral("alarm_t1"), QStringLiteral("Тревога T1"), "alarm",
                          QStringLiteral("t1"), "problem"});
    binarySensors.append({QStringLiteral("alarm_t2"), QStringLiteral("Тревога T2"), "alarm",
                          QStringLiteral("t2"), "problem"});
    binarySensors.append({QStringLiteral("alarm_humidity"), QStringLiteral("Тревога влажности"),
                          "alarm", QStringLiteral("humidity"), "problem"});
    binarySensors.append({QStringLiteral("alarm_no_data"), QStringLiteral("Нет данных"), "alarm",
                          QStringLiteral("no_data"), "problem"});
    for (const BinarySensor& sensor : binarySensors) {
        QJsonObject config{
            {QStringLiteral("name"), sensor.name},
            {QStringLiteral("state_topic"),
             settings.topic + u'/' + QString::fromLatin1(sensor.topic)},
            {QStringLiteral("value_template"), onOffTemplate(sensor.valueKey)},
        };
        if (sensor.deviceClass)
            config.insert(QStringLiteral("device_class"), QString::fromLatin1(sensor.deviceClass));
        add(QStringLiteral("binary_sensor"), sensor.object, config);
    }
    return messages;
}

} // namespace MqttPayloads
