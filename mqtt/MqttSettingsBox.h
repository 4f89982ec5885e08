#pragma once

#include "mqtt/MqttSettings.h"

#include <QGroupBox>

class MqttPublisher;
class QCheckBox;
class CheckRow;
class QLineEdit;
class QSpinBox;

/// The group "MQTT" of the settings dialog: the broker's address, port, user and password,
/// TLS and its CA file, the topic, Home Assistant's discovery and its prefix, and
/// "Проверить", which connects with the values shown and tells the answer below it. It
/// changes nothing itself: the dialog takes settings() when the user confirms.
class MqttSettingsBox : public QGroupBox {
    Q_OBJECT
public:
    /// The publisher makes the test connections; it must outlive the box.
    explicit MqttSettingsBox(MqttPublisher& publisher, QWidget* parent = nullptr);

    void setSettings(const MqttSettings& settings);

    /// The values as shown.
    MqttSettings settings() const;

    /// "Проверить".
    void check();

private:
    MqttPublisher& m_publisher;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_tls = nullptr;
    QLineEdit* m_caFile = nullptr;
    QLineEdit* m_topic = nullptr;
    QCheckBox* m_discovery = nullptr;
    QLineEdit* m_discoveryPrefix = nullptr;
    CheckRow* m_checkRow = nullptr;
};
