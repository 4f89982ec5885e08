#pragma once

#include "alarms/NotifyMessage.h"
#include "alarms/NotifySettings.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

/// The two ways a message reaches the phone.
enum class NotifyChannelKind { Telegram, Ntfy };

/// "Telegram" or "ntfy", as the user knows them.
QString channelName(NotifyChannelKind kind);

/// True when the settings fill the channel's keys.
bool channelOn(NotifyChannelKind kind, const NotifySettings& settings);

/// The channel's secret that no text shown or logged may hold: Telegram's token; ntfy has none.
QString channelSecret(NotifyChannelKind kind, const NotifySettings& settings);

/// One HTTP POST, ready to send.
struct NotifyRequest {
    QNetworkRequest request;
    QByteArray body;
};

/// Telegram: POST "{api}/bot{token}/sendMessage" with the JSON object {"chat_id", "text"}
/// (the chat as a number when it is one). ntfy: POST of the text (UTF-8) to the topic, the
/// title in the "Title" header (RFC 2047 encoded when not ASCII) and "Priority: high" for
/// an urgent message.
NotifyRequest buildNotifyRequest(NotifyChannelKind kind, const NotifySettings& settings,
                                 const NotifyMessage& message);

/// Sends the request, following no redirect; the reply is aborted when it has not finished
/// within the time-out or when it grows past 64 KiB, so no more than that is ever kept.
QNetworkReply* postNotifyRequest(QNetworkAccessManager& network, const NotifyRequest& request,
                                 std::chrono::milliseconds timeout);

/// Why a finished reply failed, in the interface's language; empty when the server took the
/// message. A redirect is a failure that names where it pointed. The secret is cut out of
/// whatever the network layer says.
QString notifyFailureReason(QNetworkReply& reply, const QString& secret);
