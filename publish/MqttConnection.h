#pragma once

#include "publish/MqttMessage.h"
#include "publish/MqttSettings.h"
#include "publish/MqttTiming.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

struct mosquitto;

/// One connection to an MQTT broker, kept up by its own network thread: after a failed
/// attempt or a lost connection it tries again after a pause that doubles from the timing's
/// first retry to its last, and starts from the first again once connected. The thread runs
/// libmosquitto's loop; the caller's thread only hands messages over and never waits on the
/// network. What the thread learns reaches the object's thread by queued signals.
class MqttConnection : public QObject {
    Q_OBJECT
public:
    /// Starts connecting at once. The will, when given, is what the broker publishes for the
    /// connection when it ends without a goodbye (a crash, a lost network, a frozen PC).
    MqttConnection(const MqttSettings& settings, const MqttTiming& timing,
                   const std::optional<MqttMessage>& will, QObject* parent = nullptr);

    /// Drops the connection without a goodbye; the broker then publishes the will.
    ~MqttConnection() override;

    /// Queues the message for the network thread; false when there is no connection to send
    /// it on. A message at QoS 1 given while the connection breaks may still go out after
    /// the next connect.
    bool publish(const MqttMessage& message);

    /// Sends the message while connected and waits up to the bound for the broker's
    /// acknowledgement, then says goodbye, so that the broker publishes no will, and waits up
    /// to the bound again for it to leave. Nothing is sent or tried after it.
    void finish(const MqttMessage& last, std::chrono::milliseconds bound);

Q_SIGNALS:
    /// The broker accepted the connection.
    void connected();
    /// An attempt failed or the connection was lost: the reason in the user's words (never
    /// the password).
    void attemptFailed(const QString& reason);

private:
    static void onConnect(mosquitto* client, void* self, int code);
    static void onPublish(mosquitto* client, void* self, int id);
    static void onLog(mosquitto* client, void* self, int level, const char* text);

    void run();
    void report(const QString& reason);
    bool pause(std::chrono::milliseconds delay);

    mosquitto* m_client = nullptr;
    const QByteArray m_host;
    const int m_port;
    const MqttTiming m_timing;
    QString m_setupFailure;

    // The network thread's own.
    int m_refusal = 0;
    bool m_accepted = false;

    std::atomic<bool> m_up{false};
    std::atomic<bool> m_finishing{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_ended = false;
    int m_acknowledged = 0;
    QString m_lastError;
    std::thread m_thread;
};
