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
#include <future>
#include <memory>
#include <optional>

/// One connection to an MQTT broker, kept up by its own network thread: after a failed
/// attempt or a lost connection it tries again after a pause that doubles from the timing's
/// first retry to its last, and starts from the first again once connected. Every call into
/// the library is made on that thread: it looks the broker up, connects, writes what it is
/// handed, reads the broker's answers and keeps the connection alive. The caller's thread only
/// hands messages over, under a lock that either thread holds just to move them in or out,
/// never across a call into the library or a wait on the network. What the thread learns
/// reaches the object's thread by queued signals. Messages at QoS 0 (the states) that follow a
/// write closely wait a little and go over together, to leave in one write, since on a broker
/// nearby the path through the network stack costs far more than the bytes.
///
/// The broker is to send nothing but its answers to what the connection does and, with a
/// command topic, the messages on it. A message on any other topic, or more bytes in a second
/// than such traffic ever comes to (a message that claims hundreds of megabytes), is the
/// broker's fault: the connection is dropped at once, told by attemptFailed(), and tried again
/// after the pause.
class MqttConnection : public QObject {
    Q_OBJECT
public:
    /// What the end of a connection's network thread is waited for with; empty when there is
    /// nothing to wait for.
    using Ending = std::shared_future<void>;

    /// The one topic subscribed to, and the one payload on it that is taken; an empty topic
    /// subscribes to nothing.
    struct Commands {
        QByteArray topic;
        QByteArray payload;
    };

    /// Starts connecting at once, or once the ending given is over (at most a few seconds):
    /// the connection it follows then has said all it had to say first. The will, when given,
    /// is what the broker publishes for the connection when it ends without a goodbye (a
    /// crash, a lost network, a frozen PC).
    MqttConnection(const MqttSettings& settings, const MqttTiming& timing,
                   const std::optional<MqttMessage>& will, const Commands& commands = {},
                   const Ending& after = {}, QObject* parent = nullptr);

    /// Without finish(), drops the connection without a goodbye; the broker then publishes the
    /// will. Returns at once either way: the network thread ends by itself afterwards.
    ~MqttConnection() override;

    /// Hands the message to the network thread; false when there is no connection to send it
    /// on. A message at QoS 0 given within half a second of the last handover waits, with the
    /// others given meanwhile, for the first message given after the half second, or at most a
    /// second from that handover; a message at QoS 1 takes those waiting along at once, ahead
    /// of it. What is handed over when the connection breaks is dropped, but for a message at
    /// QoS 1 that the library has taken, which may still go out after the next connect.
    bool publish(const MqttMessage& message);

    /// Hands over the messages waiting and this last one, and leaves it to the network thread
    /// to send them, wait up to the bound for the broker's acknowledgement of the last, say
    /// goodbye (so that the broker publishes no will) and wait up to the bound again for the
    /// goodbye to leave. Returns at once, with what the end is waited for with; without a
    /// connection nothing is sent and the ending is empty. Nothing is sent or tried after it.
    Ending finish(const MqttMessage& last, std::chrono::milliseconds bound);

Q_SIGNALS:
    /// The broker accepted the connection.
    void connected();
    /// An attempt failed or the connection was lost or dropped: the reason in the user's words
    /// (never the password).
    void attemptFailed(const QString& reason);
    /// A problem that leaves the connection up: a refused subscription, in the user's words.
    void troubled(const QString& problem);
    /// The command's payload came on the command topic, not retained. At most one is on its way
    /// to the object's thread at a time; those that come meanwhile are dropped, and counted in
    /// the next one's `dropped`.
    void commandReceived(int dropped);
    /// Something else came on the command topic: told once per connection, with the first
    /// bytes of what came.
    void commandIgnored(const QByteArray& payload, bool retained);

private:
    struct Link;

    // Hands the messages waiting over to the network thread, in one go.
    void handOver();

    // Shared with the network thread, which may outlive the object.
    std::shared_ptr<Link> m_link;
    QList<MqttMessage> m_waiting;
    QElapsedTimer m_sinceWrite;
    QTimer m_gatherTimer;
};
