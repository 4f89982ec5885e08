#include "mqtt/MqttLog.h"

// Debug messages only with --verbose.
Q_LOGGING_CATEGORY(mqttLog, "incubator.publish", QtInfoMsg)
