#pragma once

#include "alarms/NotifyMessage.h"
#include "alarms/NotifyRequest.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>

class QNetworkAccessManager;
class QNetworkReply;
struct NotifySettings;

/// How long delivery waits: for one answer, and between attempts.
struct DeliveryTiming {
    std::chrono::milliseconds requestTimeout{15'000};
    /// The pause after the first failure; it doubles after each further one.
    std::chrono::milliseconds firstRetry{5'000};
    std::chrono::milliseconds longestRetry{300'000};
};

/// The delivery of messages through one channel: a queue sent in order, one request at a
/// time, each tried until the server takes it. Nothing here waits: the requests run on the
/// event loop.
class NotifyChannel : public QObject {
    Q_OBJECT
public:
    /// Messages kept at most; a new one beyond it drops the oldest not being sent.
    static constexpr qsizetype kQueueLimit = 100;

    /// The settings are read at each attempt, so a corrected token is used by the next one.
    NotifyChannel(NotifyChannelKind kind, QNetworkAccessManager& network,
                  const NotifySettings& settings, QObject* parent = nullptr);
    ~NotifyChannel() override;

    NotifyChannelKind kind() const { return m_kind; }

    void setTiming(const DeliveryTiming& timing) { m_timing = timing; }

    /// Queues the message and sends it when those before it are through.
    void send(const NotifyMessage& message);

    /// Drops every waiting message, stops a request under way, forgets the failures.
    void clear();

    /// An attempt waiting for its pause now starts at once (after the settings changed).
    void retryNow();

    /// Messages waiting, the one being sent included.
    qsizetype queued() const { return qsizetype(m_queue.size()); }

    /// Messages dropped for the queue's limit since the channel was made.
    qint64 droppedCount() const { return m_droppedTotal; }

Q_SIGNALS:
    /// A message was taken by the server.
    void delivered();
    /// An attempt failed; the reason never holds the channel's secret.
    void attemptFailed(const QString& reason);

private:
    void sendHead();
    void onFinished();

    NotifyChannelKind m_kind;
    QNetworkAccessManager& m_network;
    const NotifySettings& m_settings;
    DeliveryTiming m_timing;
    std::deque<NotifyMessage> m_queue;
    QNetworkReply* m_reply = nullptr;
    QTimer m_retryTimer;
    std::chrono::milliseconds m_pause{0};
    // Dropped since the last delivery: the next message tells the phone about them.
    qint64 m_droppedUntold = 0;
    qint64 m_droppedTotal = 0;
};
