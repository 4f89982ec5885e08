#pragma once

#include <QString>

/// Where the readings are published: an MQTT broker, and the topics under which they go. With
/// no host, nothing is published and no connection is made.
struct MqttSettings {
    /// The broker's name or address; empty switches publishing off.
    QString host;
    int port = 1883;
    /// Empty: the broker is not asked for a name and password.
    QString user;
    /// A secret, never shown in a notice or a log.
    QString password;
    /// The broker's certificate is verified: against caFile, or the system's certificates.
    bool tls = false;
    QString caFile;
    /// The root of every topic: "<topic>/status", "<topic>/link", "<topic>/state",
    /// "<topic>/alarm", "<topic>/event", "<topic>/command".
    QString topic = QStringLiteral("incubator");
    /// Whether Home Assistant's discovery configs are published.
    bool discovery = true;
    QString discoveryPrefix = QStringLiteral("homeassistant");
    /// Whether "<topic>/command" is subscribed to, and the button "Сброс тревоги" published:
    /// whoever may publish on the broker can then reset the alarms.
    bool commands = false;

    bool on() const { return !host.isEmpty(); }

    bool operator==(const MqttSettings&) const = default;
};
