#pragma once

#include "base/IncubatorName.h"
#include "base/Result.h"
#include "intake/Readings.h"
#include "mqtt/AlarmFlags.h"
#include "mqtt/MqttMessage.h"
#include "mqtt/MqttSettings.h"
#include "mqtt/MqttTiming.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class IniFile;
class MqttConnection;

/// Publishes the incubator's readings, alarms and events on an MQTT broker, with Home
/// Assistant's discovery configs, under the topics of MqttSettings. Never in the way of the
/// caller: nothing it does waits on the network, a broker that is absent, refuses or goes
/// away only shows as a notice, and the connection is tried again with a growing pause.
/// While there is no connection it keeps only the latest state, the latest alarm flags and
/// the last few events, which go out once the broker accepts it again. Owns the section
/// "Mqtt".
class MqttPublisher : public QObject {
    Q_OBJECT
public:
    explicit MqttPublisher(QObject* parent = nullptr);

    /// Drops the connection without a goodbye: the broker announces "offline" itself, as
    /// after a crash. stopOrderly() says it at once.
    ~MqttPublisher() override;

    /// Host, Port (outside 1 to 65535 read as 1883), User, Password, Tls, CaFile, Topic,
    /// Discovery, DiscoveryPrefix. A file that holds a password is made readable and writable
    /// by its owner alone.
    void loadSettings(const IniFile& file);

    /// Writes the section; with a password, the file is first made readable and writable by
    /// its owner alone, so the password is never in a file others can read.
    Result storeSettings(IniFile& file) const;
    /// The same for settings not (yet) in force, as the settings dialog chose them.
    static Result storeSettings(IniFile& file, const MqttSettings& settings);

    const MqttSettings& settings() const { return m_settings; }

    /// Takes new settings; a started publisher leaves the broker in order and connects anew
    /// when they differ.
    void setSettings(const MqttSettings& settings);

    /// The device's name in Home Assistant (IncubatorName::kDefault until told).
    void setIncubatorName(const QString& name);

    /// Takes effect at the next start().
    void setTiming(const MqttTiming& timing);

    /// Connects when a host is set; "<Topic>/status" says "online" once the broker accepts,
    /// and "offline" as the broker's last will.
    void start();

    /// Publishes "offline", says goodbye to the broker and waits at most two seconds for
    /// each to leave; without a connection it returns at once, even while the broker's name
    /// is being looked up. Then it publishes nothing until start().
    void stopOrderly();

    /// Whether the broker has accepted the connection and not lost it, as far as this
    /// thread has heard.
    bool isConnected() const { return m_connected; }

    /// An accepted packet: "<Topic>/state", retained.
    void publishState(const Readings& readings, const QDateTime& time, const AlarmFlags& alarms);

    /// The alarm flags after anything that may have changed them: "<Topic>/alarm", retained,
    /// at QoS 1, when they differ from the last ones given.
    void publishAlarms(const AlarmFlags& alarms);

    /// A cause's message text: "<Topic>/event", at QoS 1, not retained.
    void publishEvent(const QString& text);

    /// Connects with the given settings, apart from the running connection, and tells in
    /// checkAnswered() whether the broker accepted them; gives up after ten seconds.
    void check(const MqttSettings& settings);

Q_SIGNALS:
    /// The first failed attempt after a connection (or since start): "MQTT: нет связи с
    /// брокером: " and the reason. Further failures stay quiet until failureCleared().
    void failureNoticed(const QString& notice);
    /// The broker accepted the connection again after a failure was noticed.
    void failureCleared();
    /// The outcome of check(), one line.
    void checkAnswered(const QString& answer);

private:
    void onConnected();
    void onAttemptFailed(const QString& reason);
    void send(const MqttMessage& message);
    void sendDiscovery();
    MqttMessage status(const char* text) const;
    void answerCheck(const QString& answer);

    MqttSettings m_settings;
    MqttTiming m_timing;
    QString m_incubatorName = IncubatorName::kDefault;
    QByteArray m_stateTopic;
    QByteArray m_alarmTopic;
    QByteArray m_eventTopic;
    std::unique_ptr<MqttConnection> m_connection;
    bool m_connected = false;
    bool m_noticeShown = false;
    std::optional<MqttMessage> m_lastState;
    std::optional<AlarmFlags> m_lastAlarms;
    QList<QByteArray> m_pendingEvents;
    std::unique_ptr<MqttConnection> m_check;
    QTimer m_checkTimer;
};
