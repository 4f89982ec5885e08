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

#include <future>
#include <memory>
#include <optional>

class IniFile;
class MqttConnection;

/// Publishes the incubator's readings, alarms, events and the state of its data link on an
/// MQTT broker, with Home Assistant's discovery configs, under the topics of MqttSettings, and
/// with Commands takes the reset of the alarms from "<Topic>/command". Never in the way of the
/// caller: nothing it does waits on the network, a broker that is absent, refuses, goes away
/// or floods only shows as a notice, and the connection is tried again with a growing pause.
/// While there is no connection it keeps only the latest state, the latest alarm flags, the
/// link's state and the last few events, which go out once the broker accepts it again.
///
/// It remembers in the settings file the node it last published (topic, node id, discovery
/// prefix): once connected under another topic, prefix or discovery switch, in this run or a
/// later one, it removes what the retired node left on the broker. Owns the section "Mqtt".
class MqttPublisher : public QObject {
    Q_OBJECT
public:
    explicit MqttPublisher(QObject* parent = nullptr);

    /// Drops a running connection without a goodbye: the broker announces "offline" itself,
    /// as after a crash. A goodbye that stopOrderly() began is waited for, at most two
    /// seconds for the last message's acknowledgement and two for the goodbye: at the
    /// program's end that is after the window has gone.
    ~MqttPublisher() override;

    /// Host, Port (outside 1 to 65535 read as 1883), User, Password, Tls, CaFile, Topic,
    /// Discovery, DiscoveryPrefix, Commands, and the node last published. A file that holds a
    /// password is made readable and writable by its owner alone. The file is where the node
    /// published is written down from then on.
    void loadSettings(const IniFile& file);

    /// Writes the section, with the node last published; with a password, the file is first
    /// made readable and writable by its owner alone, so the password is never in a file
    /// others can read.
    Result storeSettings(IniFile& file) const;
    /// The same for settings not (yet) in force, as the settings dialog chose them; the node
    /// published stays as the file has it.
    static Result storeSettings(IniFile& file, const MqttSettings& settings);

    const MqttSettings& settings() const { return m_settings; }

    /// Whether the topic and, with discovery, the prefix can be published under (MqttTopic);
    /// the failure says which cannot, and why.
    static Result checkTopics(const MqttSettings& settings);

    /// Takes new settings; a started publisher leaves the broker in order and connects anew
    /// when they differ.
    void setSettings(const MqttSettings& settings);

    /// The device's name in Home Assistant (IncubatorName::kDefault until told).
    void setIncubatorName(const QString& name);

    /// Takes effect at the next start().
    void setTiming(const MqttTiming& timing);

    /// Connects when a host is set and the topics are fit to publish under (a topic that is
    /// not is told as the notice, and nothing connects); "<Topic>/status" says "online" once
    /// the broker accepts, and "offline" as the broker's last will. After a stopOrderly(), the
    /// new connection waits for the old one's goodbye, so the broker hears them in order.
    void start();

    /// Publishes "<Topic>/link" and "<Topic>/status" "offline" and leaves it to the network
    /// thread to say goodbye to the broker; returns at once, connected or not. Then it
    /// publishes nothing until start().
    void stopOrderly();

    /// Whether the broker has accepted the connection and not lost it, as far as this
    /// thread has heard.
    bool isConnected() const { return m_connected; }

    /// An accepted packet: "<Topic>/state", retained, with the checksum errors since start.
    void publishState(const Readings& readings, const QDateTime& time, const AlarmFlags& alarms,
                      int checksumErrors);

    /// Whether the incubator's data come: "<Topic>/link" "online" or "offline", retained, at
    /// QoS 1, when it differs from the last one given.
    void publishLink(bool online);

    /// The alarm flags after anything that may have changed them: "<Topic>/alarm", retained,
    /// at QoS 1, when they differ from the last ones given.
    void publishAlarms(const AlarmFlags& alarms);

    /// A cause's message text: "<Topic>/event", at QoS 1, not retained.
    void publishEvent(const QString& text);

    /// Connects with the given settings, apart from the running connection, and tells in
    /// checkAnswered() whether the broker accepted them (or why the topics do not do); gives
    /// up after ten seconds.
    void check(const MqttSettings& settings);

Q_SIGNALS:
    /// The first failed attempt after a connection (or since start): "MQTT: нет связи с
    /// брокером: " and the reason; or "MQTT: " and why the topics cannot be published or the
    /// broker refused the command topic; in the interface's language. Further failures stay
    /// quiet until failureCleared().
    void failureNoticed(const QString& notice);
    /// The broker accepted the connection again after a failure was noticed, and it has held
    /// for two seconds.
    void failureCleared();
    /// The outcome of check(), one line.
    void checkAnswered(const QString& answer);
    /// "reset_alarms" came on "<Topic>/command" with Commands on; logged with its time.
    void resetRequested();

private:
    // A node as it went to the broker; an empty prefix: without discovery configs.
    struct Node {
        QString topic;
        QString id;
        QString prefix;

        bool operator==(const Node&) const = default;
    };

    void onConnected();
    void onAttemptFailed(const QString& reason);
    void onCommand(int dropped);
    void notice(const QString& text);
    void send(const MqttMessage& message);
    void sendDiscovery();
    void retirePublished();
    Node current() const;
    MqttMessage status(const char* text) const;
    MqttMessage link(bool online) const;
    void answerCheck(const QString& answer);

    MqttSettings m_settings;
    MqttTiming m_timing;
    QString m_incubatorName = IncubatorName::kDefault;
    QByteArray m_stateTopic;
    QByteArray m_alarmTopic;
    QByteArray m_eventTopic;
    QByteArray m_linkTopic;
    std::unique_ptr<MqttConnection> m_connection;
    // The end of the last connection that said goodbye, which the next one waits for.
    std::shared_future<void> m_lastEnding;
    bool m_connected = false;
    bool m_noticeShown = false;
    QString m_settingsPath;
    // What may still be on the broker from the last node published; none read or published
    // yet: what an earlier version left under the topic.
    std::optional<Node> m_published;
    std::optional<MqttMessage> m_lastState;
    std::optional<AlarmFlags> m_lastAlarms;
    std::optional<bool> m_linkOnline;
    QList<QByteArray> m_pendingEvents;
    std::unique_ptr<MqttConnection> m_check;
    QTimer m_checkTimer;
    QTimer m_clearTimer;
};
