/*
 * Delivers queued messages one at a time: send() appends, sendHead() posts the front one, and
 * onFinished() either removes it and goes on or starts the retry timer. The channel is idle,
 * waiting for m_reply or waiting for m_retryTimer, and send() starts a request only when neither
 * wait is on.
 */
#include "alarms/NotifyChannel.h"

#include "alarms/AlarmsLog.h"
#include "alarms/NotifyRequest.h"
#include "alarms/NotifySettings.h"

#include <QNetworkReply>

#include <algorithm>
#include <utility>

NotifyChannel::NotifyChannel(NotifyChannelKind kind, QNetworkAccessManager& network,
                             const NotifySettings& settings, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_network(network)
    , m_settings(settings)
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &NotifyChannel::sendHead);
}

NotifyChannel::~NotifyChannel()
{
    clear();
}

void NotifyChannel::send(const NotifyMessage& message)
{
    if (queued() == kQueueLimit) {
        // The message under way stays: aborting it would waste a delivery that may succeed.
        m_queue.erase(m_queue.begin() + (m_reply ? 1 : 0));
        ++m_droppedUntold;
        ++m_droppedTotal;
    }
    m_queue.push_back(message);
    if (!m_reply && !m_retryTimer.isActive())
        sendHead();
}

void NotifyChannel::clear()
{
    m_retryTimer.stop();
    if (m_reply) {
        QNetworkReply* reply = std::exchange(m_reply, nullptr);
        // abort() emits finished(); without this disconnect onFinished() would run and touch the
        // queue being cleared.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_queue.clear();
    m_pause = {};
    m_droppedUntold = 0;
}

void NotifyChannel::retryNow()
{
    if (m_retryTimer.isActive()) {
        m_retryTimer.stop();
        sendHead();
    }
}

void NotifyChannel::sendHead()
{
    if (m_queue.empty() || m_reply)
        return;
    // A copy, so that a retry adds the line about dropped messages afresh and not a second time.
    NotifyMessage message = m_queue.front();
    if (m_droppedUntold > 0)
        message.text +=
            u'\n' + tr("Не отправлено из-за переполнения очереди: %1.").arg(m_droppedUntold);
    m_reply = postNotifyRequest(m_network, buildNotifyRequest(m_kind, m_settings, message),
                                m_timing.requestTimeout);
    connect(m_reply, &QNetworkReply::finished, this, &NotifyChannel::onFinished);
}

void NotifyChannel::onFinished()
{
    // Cleared before anything else, because sendHead() does nothing while m_reply is set.
    // deleteLater() keeps the reply readable for the rest of this method.
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    const QString reason = notifyFailureReason(*reply, channelSecret(m_kind, m_settings));
    if (reason.isEmpty()) {
        m_queue.pop_front();
        m_pause = {};
        m_droppedUntold = 0;
        Q_EMIT delivered();
        sendHead();
        return;
    }
    // With the default timing the pauses run 5, 10, 20, 40, 80, 160 and then 300 seconds, as 320
    // is over the limit.
    m_pause =
        m_pause.count() == 0 ? m_timing.firstRetry : std::min(m_pause * 2, m_timing.longestRetry);
    m_retryTimer.start(m_pause);
    qCWarning(alarmsLog).noquote() << channelName(m_kind) << "not sent:" << reason
                                   << "- next try in" << m_pause.count() << "ms";
    Q_EMIT attemptFailed(reason);
}
