#pragma once

#include <QByteArray>

/// One message as it goes to the broker.
struct MqttMessage {
    QByteArray topic;
    QByteArray payload;
    /// 0: at most once; 1: at least once.
    int qos = 0;
    /// The broker keeps it and gives it to every later subscriber.
    bool retain = false;

    bool operator==(const MqttMessage&) const = default;
};
