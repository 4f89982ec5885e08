#pragma once

#include "mqtt/MqttSettings.h"

#include <QGroupBox>

#include <functional>

class MqttPublisher;
class QCheckBox;
class CheckRow;
class QLineEdit;
class QSpinBox;

/// The group "MQTT" of the settings dialog: the broker's address, port, user and password,
/// TLS and its CA file, the topic, Home Assistant's discovery and its prefix, the commands
/// from Home Assistant, and "Проверить", which connects with the values shown and tells the
/// answer below it. The topic and the prefix take no "+", "#" or NUL, and no "$" first, as
/// they are typed. It changes nothing itself: the dialog takes settings() when the user
/// confirms.
class MqttSettingsBox : public QGroupBox {
    Q_OBJECT
public:
    /// Connects to a broker with the given settings, to tell whether it answers.
    using Check = std::function<void(const MqttSettings&)>;

    /// check connects through the publisher, which tells the answer and must outlive the box.
    MqttSettingsBox(const MqttPublisher& publisher, Check check, QWidget* parent = nullptr);

    void setSettings(const MqttSettings& settings);

    /// The values as shown.
    MqttSettings settings() const;

    /// "Проверить".
    void check();

private:
    Check m_check;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_tls = nullptr;
    QLineEdit* m_caFile = nullptr;
    QLineEdit* m_topic = nullptr;
    QCheckBox* m_discovery = nullptr;
    QLineEdit* m_discoveryPrefix = nullptr;
    QCheckBox* m_commands = nullptr;
    CheckRow* m_checkRow = nullptr;
};
