/*
 * Builds the HTTP POST for either channel, sends it under a time and size limit, and explains a
 * finished reply. postNotifyRequest() marks a reply it aborts with a dynamic property, and
 * notifyFailureReason() later reads that mark from the same reply, so no other state is shared
 * between them. An empty reason is the sign of success on which the caller relies.
 */
#include "alarms/NotifyRequest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Names of the properties that record why a reply was aborted; the network error alone would only
// say that it was cancelled.
const char* const kTimedOut = "notifyTimedOut";
const char* const kTooLong = "notifyTooLong";

// Telegram's and ntfy's answers are a few hundred bytes; more is a server gone wrong.
constexpr qint64 kLongestReply = 64 * 1024;

QByteArray headerText(const QString& text)
{
    bool ascii = true;
    // Printable ASCII only, 32 to 126. A line break or other control character also leads to the
    // encoded form, so it cannot split the header.
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QNetworkRequest telegramRequest(const NotifySettings& settings)
{
    QString api = settings.telegramApi;
    // Without this an address ending in a slash would give "//bot" in the path.
    while (api.endsWith(u'/'))
        api.chop(1);
    // The token becomes part of the URL, which is why error texts that may quote the URL have the
    // secret cut out in notifyFailureReason().
    QNetworkRequest request(QUrl(api + QStringLiteral("/bot") + settings.telegramToken +
                                 QStringLiteral("/sendMessage")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

QByteArray telegramBody(const NotifySettings& settings, const NotifyMessage& message)
{
    bool numeric = false;
    // "-100123" converts and is sent as a JSON number; "@name" does not and is sent as a string.
    const qint64 chatNumber = settings.telegramChat.toLongLong(&numeric);
    QJsonObject body;
    body.insert(QStringLiteral("chat_id"),
                numeric ? QJsonValue(chatNumber) : QJsonValue(settings.telegramChat));
    body.insert(QStringLiteral("text"), message.text);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QNetworkRequest ntfyRequest(const NotifySettings& settings, const NotifyMessage& message)
{
    QNetworkRequest request{QUrl(settings.ntfyUrl)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("text/plain; charset=utf-8"));
    request.setRawHeader("Title", headerText(message.title));
    if (message.urgent)
        request.setRawHeader("Priority", "high");
    return request;
}

// Telegram says what was wrong in the answer's "description".
QString serverExplanation(QNetworkReply& reply)
{
    // readAll() empties the reply, so the explanation can be read only once. A body that is not a
    // JSON object gives an empty object, and the HTTP reason phrase is used in its place.
    const QJsonObject answer = QJsonDocument::fromJson(reply.readAll()).object();
    const QString description = answer.value(QStringLiteral("description")).toString();
    if (!description.isEmpty())
        return description;
    return reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}

} // namespace

QString channelName(NotifyChannelKind kind)
{
    return kind == NotifyChannelKind::Telegram ? QStringLiteral("Telegram")
                                               : QStringLiteral("ntfy");
}

bool channelOn(NotifyChannelKind kind, const NotifySettings& settings)
{
    return kind == NotifyChannelKind::Telegram ? settings.telegramOn() : settings.ntfyOn();
}

QString channelSecret(NotifyChannelKind kind, const NotifySettings& settings)
{
    return kind == NotifyChannelKind::Telegram ? settings.telegramToken : QString();
}

NotifyRequest buildNotifyRequest(NotifyChannelKind kind, const NotifySettings& settings,
                                 const NotifyMessage& message)
{
    if (kind == NotifyChannelKind::Telegram)
        return {telegramRequest(settings), telegramBody(settings, message)};
    return {ntfyRequest(settings, message), message.text.toUtf8()};
}

QNetworkReply* postNotifyRequest(QNetworkAccessManager& network, const NotifyRequest& request,
                                 std::chrono::milliseconds timeout)
{
    QNetworkRequest sent = request.request;
    // Neither service redirects; a redirect would carry the alarm and the chat to another host.
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.post(sent, request.body);
    // Nothing reads the body before the reply finishes, so bytesAvailable() is the whole length
    // received so far.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kLongestReply) {
            // Set before abort(), which emits finished(): a handler run from there must already
            // find the mark. The time-out below keeps the same order.
            reply->setProperty(kTooLong, true);
            reply->abort();
        }
    });
    // A child of the reply, so it goes when the reply is deleted. It is not restarted by arriving
    // data and so limits the whole exchange.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    // A finished reply may live on until its deletion; a timer still running could then mark it as
    // timed out.
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(timeout);
    return reply;
}

QString notifyFailureReason(QNetworkReply& reply, const QString& secret)
{
    QString reason;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The marks are tested first because an aborted reply may already carry status 200. The 3xx
    // branch must come before the general one, which would also match a 302. With no HTTP status
    // at all, only the network error is left to report.
    if (reply.property(kTimedOut).toBool())
        reason = QCoreApplication::translate("NotifyRequest", "нет ответа от сервера");
    else if (reply.property(kTooLong).toBool())
        reason = QCoreApplication::translate("NotifyRequest", "ответ сервера длиннее 64 КиБ");
    else if (status.isValid() && status.toInt() >= 300 && status.toInt() <= 399)
        reason = QCoreApplication::translate(
                     "NotifyRequest", "сервер ответил %1 %2, перенаправление на %3 не выполняется")
                     .arg(status.toInt())
                     .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                          reply.header(QNetworkRequest::LocationHeader).toUrl().toString());
    else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        reason = QCoreApplication::translate("NotifyRequest", "сервер ответил %1 %2")
                     .arg(status.toInt())
                     .arg(serverExplanation(reply));
    else if (reply.error() != QNetworkReply::NoError)
        reason = reply.errorString();
    else
        return QString();
    // Replacing an empty string would insert the asterisks between all characters, and ntfy's
    // secret is empty.
    if (!secret.isEmpty()) {
        reason.replace(secret, QStringLiteral("***"));
        // A quoted URL may hold the secret percent-encoded: "12:ab" appears there as "12%3Aab",
        // which the first replacement misses.
        reason.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), QStringLiteral("***"));
    }
    // An answer without an explanation leaves a space after the status number.
    return reason.trimmed();
}
