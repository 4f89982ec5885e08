#pragma once

#include "mqtt/MqttMessage.h"
#include "mqtt/MqttSettings.h"
#include "mqtt/MqttTiming.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

/// One connection to an MQTT broker, kept up by its own network thread: after a failed
/// attempt or a lost connection it tries again after a pause that doubles from the timing's
/// first retry to its last, and starts from the first again once connected. The thread looks
/// the broker up, connects, reads the broker's answers and keeps the connection alive; a
/// message handed over goes into the socket at once from the caller's thread, since the
/// socket never blocks, and whatever the socket cannot take at once is left to the network
/// thread. The caller's thread never waits on the network. What the thread learns reaches
/// the object's thread by queued signals. Messages at QoS 0 (the states) that follow a write
/// closely wait a little and go out together in one write, since on a broker nearby the path
/// through the network stack costs far more than the bytes.
class MqttConnection : public QObject {
    Q_OBJECT
public:
    /// Starts connecting at once. The will, when given, is what the broker publishes for the
    /// connection when it ends without a goodbye (a crash, a lost network, a frozen PC).
    MqttConnection(const MqttSettings& settings, const MqttTiming& timing,
                   const std::optional<MqttMessage>& will, QObject* parent = nullptr);

    /// Drops the connection without a goodbye; the broker then publishes the will. Returns at
    /// once: a network thread busy looking up the broker's name ends by itself afterwards.
    ~MqttConnection() override;

    /// Sends the message, or leaves it to the network thread when the socket is full; false
    /// when there is no connection to send it on. A message at QoS 0 given within half a
    /// second of the last write waits, with the others given meanwhile, for the first message
    /// given after the half second, or at most a second from that write; a message at QoS 1
    /// takes those waiting along at once, ahead of it. What waits when the connection breaks
    /// goes out ahead of the next connection's first message if that comes within the second,
    /// and is dropped otherwise. A message at QoS 1 given while the connection breaks may still
    /// go out after the next connect.
    bool publish(const MqttMessage& message);

    /// Sends the messages waiting and this one while connected and waits up to the bound for the
    /// broker's acknowledgement, then says goodbye, so that the broker publishes no will, and waits
    /// up to the bound again for the goodbye to leave. Without a connection it returns at once.
    /// Nothing is sent or tried after it.
    void finish(const MqttMessage& last, std::chrono::milliseconds bound);

Q_SIGNALS:
    /// The broker accepted the connection.
    void connected();
    /// An attempt failed or the connection was lost: the reason in the user's words (never
    /// the password).
    void attemptFailed(const QString& reason);

private:
    struct Link;

    // Writes the messages waiting, in one go; whether the last one went. Its id for QoS 1
    // goes to lastId.
    bool writeWaiting(int* lastId);

    // Shared with the network thread, which may outlive the object.
    std::shared_ptr<Link> m_link;
    QList<MqttMessage> m_waiting;
    QElapsedTimer m_sinceWrite;
    QTimer m_gatherTimer;
};
