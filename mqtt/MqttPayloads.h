#pragma once

#include "intake/Readings.h"
#include "mqtt/AlarmFlags.h"
#include "mqtt/MqttMessage.h"
#include "mqtt/MqttSettings.h"

#include <QDateTime>
#include <QList>

/// The texts that go to the broker, all but the status as compact JSON.
namespace MqttPayloads {

/// The payload on "<topic>/command" that resets the alarms, as "Сброс тревоги" does.
inline constexpr char kResetAlarms[] = "reset_alarms";

/// One accepted packet: {"alarms":{...},"checksum_errors":0,"humidity":54,"out":"_2__5___",
/// "outputs":[false,true,...],"t1":37.5,"t2":36.8,"t3":29.6,"time":"2026-12-24T22:58:05+03:00"}.
/// Temperatures in degrees with the tenths the panels show, humidity null outside the table,
/// outputs in position order 1 to 8, the time in ISO 8601 with its offset from UTC, and the
/// packets dropped for their checksum since the monitor started.
QByteArray state(const Readings& readings, const QDateTime& time, const AlarmFlags& alarms,
                 int checksumErrors);

/// {"humidity":false,"no_data":false,"t1":false,"t2":false}.
QByteArray alarms(const AlarmFlags& flags);

/// Home Assistant's node id of the topic, unique to it: the topic's characters that
/// [A-Za-z0-9_-] holds, each run of others as one "_", then "_" and the first 8 hexadecimal
/// digits of the SHA-256 of its UTF-8; the digits alone where no character is kept.
QString node(const QString& topic);

/// The node id an earlier version published the topic's device under: every character outside
/// [A-Za-z0-9_-] made "_". Two topics in Cyrillic of one length shared it.
QString earlierNode(const QString& topic);

/// Home Assistant's retained discovery configs, all of one device named after the incubator:
/// a sensor for T1, T2, T3 and the humidity, a binary sensor for each of the eight outputs
/// (with a device class where one fits), one for each of the four alarms; the diagnostics: the
/// data link, the time of the last packet, the checksum errors; and the button "Сброс тревоги"
/// on "<topic>/command" with Commands, an empty payload in its place without them. The
/// readings and the outputs are available while both "<topic>/status" and "<topic>/link" say
/// "online", the rest while "<topic>/status" does. Each names its origin, this program. The
/// names Home Assistant shows (the entities', the device's model) are in the interface's
/// language; topics, ids and everything else a config says are the same in every language,
/// so that a device published in one language is the same device in another.
QList<MqttMessage> discovery(const MqttSettings& settings, const QString& incubatorName);

/// The empty retained payloads that remove what a node left on the broker: with a prefix,
/// every discovery config of the node under it (Home Assistant then removes the device); with
/// a topic, its retained state, alarm, link and status.
QList<MqttMessage> retired(const QString& topic, const QString& nodeId, const QString& prefix);

} // namespace MqttPayloads
