#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>

struct mosquitto;

/// A client of the broker that takes every message under "#" at QoS 1, on libmosquitto's own
/// thread, in a session that the broker keeps while it is away: what is published while the
/// broker restarts still reaches it.
class MqttSubscriber {
public:
    struct Received {
        QByteArray topic;
        QByteArray payload;
        bool retained = false;
    };

    MqttSubscriber();
    ~MqttSubscriber();

    /// Connects with a name and password when given, and subscribes once connected.
    void connectTo(int port, const QString& user = QString(), const QString& password = QString());

    bool subscribed() const;
    QList<Received> messages() const;
    /// The messages of one topic, in the order they came.
    QList<Received> messages(const QByteArray& topic) const;
    /// The last message's payload on the topic; empty when none came.
    QByteArray last(const QByteArray& topic) const;
    /// Forgets what came so far.
    void clear();

private:
    static void onConnect(mosquitto* client, void* self, int code);
    static void onSubscribe(mosquitto* client, void* self, int mid, int count, const int* qos);
    static void onMessage(mosquitto* client, void* self, const struct mosquitto_message* message);

    mosquitto* m_client = nullptr;
    mutable std::mutex m_mutex;
    bool m_subscribed = false;
    QList<Received> m_received;
};
