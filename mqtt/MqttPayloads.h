#pragma once

#include "intake/Readings.h"
#include "mqtt/AlarmFlags.h"
#include "mqtt/MqttMessage.h"
#include "mqtt/MqttSettings.h"

#include <QDateTime>
#include <QList>

/// The texts that go to the broker, all but the status as compact JSON.
namespace MqttPayloads {

/// One accepted packet: {"alarms":{...},"humidity":54,"out":"_2__5___","outputs":[false,true,
/// ...],"t1":37.5,"t2":36.8,"t3":29.6,"time":"2026-12-24T22:58:05+03:00"}. Temperatures in
/// degrees with the tenths the panels show, humidity null outside the table, outputs in
/// position order 1 to 8, the time in ISO 8601 with its offset from UTC.
QByteArray state(const Readings& readings, const QDateTime& time, const AlarmFlags& alarms);

/// {"humidity":false,"no_data":false,"t1":false,"t2":false}.
QByteArray alarms(const AlarmFlags& flags);

/// The topic with every character outside [A-Za-z0-9_-] made "_", as Home Assistant wants its
/// node id.
QString node(const QString& topic);

/// Home Assistant's retained discovery configs: a sensor for T1, T2, T3 and the humidity, a
/// binary sensor for each of the eight outputs and each of the four alarms, all of one
/// device named after the incubator, available while "<topic>/status" says "online".
QList<MqttMessage> discovery(const MqttSettings& settings, const QString& incubatorName);

} // namespace MqttPayloads
