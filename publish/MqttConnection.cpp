/*
 * Turns one libmosquitto client into a connection that keeps itself up. The constructor configures
 * the client completely and starts the thread last; run() then connects, drives the library's loop
 * and pauses between attempts. The library's callbacks fire inside that loop and leave results for
 * run() and finish(): m_up and m_finishing are atomic, while the stop flag, the acknowledged id,
 * the last error and the end flag are guarded by m_mutex. One condition variable, m_wake, serves
 * both the retry pause and the waits in finish().
 */
#include "publish/MqttConnection.h"

#include <QFile>

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The library must be initialised once before any other call to it, however many connections are
// made and from whichever threads.
void initLibrary()
{
    static std::once_flag done;
    std::call_once(done, [] { mosquitto_lib_init(); });
}

// Codes outside 1 to 5 get the library's own, untranslated text.
QString refusalReason(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("брокер не поддерживает MQTT 3.1.1");
    case 2:
        return QStringLiteral("брокер не принял идентификатор клиента");
    case 3:
        return QStringLiteral("брокер недоступен");
    case 4:
        return QStringLiteral("неверное имя пользователя или пароль");
    case 5:
        return QStringLiteral("нет доступа: брокер не принял имя пользователя или пароль");
    }
    return QString::fromUtf8(mosquitto_connack_string(code));
}

// Each extra argument matters for one code only: refusal for MOSQ_ERR_CONN_REFUSED, error for
// MOSQ_ERR_ERRNO, lastError for MOSQ_ERR_TLS. A broker that answers and declines gives the first;
// a port nobody listens on gives the second, with ECONNREFUSED.
QString failureReason(int code, int error, int refusal, const QString& lastError)
{
    switch (code) {
    case MOSQ_ERR_CONN_REFUSED:
        return refusalReason(refusal);
    case MOSQ_ERR_ERRNO:
        if (error == ECONNREFUSED)
            return QStringLiteral("брокер не принимает соединения");
        return QString::fromLocal8Bit(std::strerror(error));
    case MOSQ_ERR_EAI:
        return QStringLiteral("адрес брокера не найден");
    case MOSQ_ERR_TLS:
        // A wrong authority and a certificate for another name read the same.
        if (lastError.contains(QStringLiteral("certificate verify failed")))
            return QStringLiteral("ошибка TLS: сертификат брокера не прошёл проверку");
        return lastError.isEmpty() ? QStringLiteral("ошибка TLS")
                                   : QStringLiteral("ошибка TLS: ") + lastError;
    case MOSQ_ERR_KEEPALIVE:
        return QStringLiteral("брокер не отвечает");
    case MOSQ_ERR_CONN_LOST:
    case MOSQ_ERR_NO_CONN:
        return QStringLiteral("соединение разорвано");
    }
    return QString::fromUtf8(mosquitto_strerror(code));
}

// Together with pointer() this makes an empty password no password at all rather than one of zero
// length.
QByteArray orNull(const QString& text)
{
    return text.isEmpty() ? QByteArray() : text.toUtf8();
}

// constData() of a null array still points at an empty string, so null needs its own test. The
// result is valid only while bytes lives.
const char* pointer(const QByteArray& bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
}

} // namespace

MqttConnection::MqttConnection(const MqttSettings& settings, const MqttTiming& timing,
                               const std::optional<MqttMessage>& will, QObject* parent)
    : QObject(parent)
    , m_host(settings.host.toUtf8())
    , m_port(settings.port)
    , m_timing(timing)
{
    initLibrary();
    // A new session every time: nothing the broker kept for an earlier run is sent again.
    m_client = mosquitto_new(nullptr, true, this);
    // Messages handed over are written by the network thread, never by the caller's.
    mosquitto_threaded_set(m_client, true);
    mosquitto_connect_callback_set(m_client, &MqttConnection::onConnect);
    mosquitto_publish_callback_set(m_client, &MqttConnection::onPublish);
    mosquitto_log_callback_set(m_client, &MqttConnection::onLog);
    if (!settings.user.isEmpty()) {
        const QByteArray user = settings.user.toUtf8();
        const QByteArray password = orNull(settings.password);
        mosquitto_username_pw_set(m_client, user.constData(), pointer(password));
    }
    // The will travels in the connect request, so it has to be set before the thread starts.
    if (will) {
        mosquitto_will_set(m_client, will->topic.constData(), int(will->payload.size()),
                           will->payload.constData(), will->qos, will->retain);
    }
    if (settings.tls) {
        if (settings.caFile.isEmpty()) {
            mosquitto_int_option(m_client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        } else if (!QFile::exists(settings.caFile)) {
            // Only recorded here: run() reports it once and makes no attempt to connect.
            m_setupFailure = QStringLiteral("нет файла сертификата CA ") + settings.caFile;
        } else {
            const QByteArray caFile = QFile::encodeName(settings.caFile);
            if (mosquitto_tls_set(m_client, caFile.constData(), nullptr, nullptr, nullptr,
                                  nullptr) != MOSQ_ERR_SUCCESS)
                m_setupFailure =
                    QStringLiteral("файл сертификата CA не читается: ") + settings.caFile;
        }
        // The broker's certificate and its name are checked, the library's default.
        mosquitto_tls_opts_set(m_client, 1, nullptr, nullptr);
    }
    // Everything run() reads without a lock, m_setupFailure included, is written before this line.
    m_thread = std::thread([this] { run(); });
}

MqttConnection::~MqttConnection()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Cuts a retry pause short; a running loop sees m_stopping after its current round. The join
    // must precede the destroy, since the thread uses m_client until it ends.
    m_wake.notify_all();
    m_thread.join();
    mosquitto_destroy(m_client);
}

// True means that the library took the message, not that the broker has it.
bool MqttConnection::publish(const MqttMessage& message)
{
    if (!m_up || m_finishing)
        return false;
    return mosquitto_publish(m_client, nullptr, message.topic.constData(),
                             int(message.payload.size()), message.payload.constData(), message.qos,
                             message.retain) == MOSQ_ERR_SUCCESS;
}

void MqttConnection::finish(const MqttMessage& last, std::chrono::milliseconds bound)
{
    int id = 0;
    const bool sent = m_up && mosquitto_publish(m_client, &id, last.topic.constData(),
                                                int(last.payload.size()), last.payload.constData(),
                                                last.qos, last.retain) == MOSQ_ERR_SUCCESS;
    // A broker that finds the socket closed before it has acknowledged the message takes
    // the goodbye for a lost connection and publishes the will as well.
    if (sent) {
        std::unique_lock lock(m_mutex);
        // An acknowledgement that came before the wait began is still in m_acknowledged and ends
        // it at once. A lost connection ends it too.
        m_wake.wait_for(lock, bound, [&] { return m_acknowledged == id || !m_up; });
    }
    m_finishing = true;
    // Not under the lock: the library may log, and its log callback takes the lock.
    mosquitto_disconnect(m_client);
    // Taking the lock before notifying ensures that a pause() which has just tested m_finishing is
    // already asleep and gets the wake-up.
    std::unique_lock lock(m_mutex);
    m_wake.notify_all();
    m_wake.wait_for(lock, bound, [this] { return m_ended; });
}

void MqttConnection::onConnect(mosquitto*, void* self, int code)
{
    auto* connection = static_cast<MqttConnection*>(self);
    connection->m_refusal = code;
    if (code != 0)
        return;
    // run() clears m_up before it chooses the next delay, so this separate flag remembers that the
    // attempt got through.
    connection->m_accepted = true;
    connection->m_up = true;
    QMetaObject::invokeMethod(
        connection, [connection] { Q_EMIT connection->connected(); }, Qt::QueuedConnection);
}

void MqttConnection::onPublish(mosquitto*, void* self, int id)
{
    auto* connection = static_cast<MqttConnection*>(self);
    const std::lock_guard lock(connection->m_mutex);
    connection->m_acknowledged = id;
    connection->m_wake.notify_all();
}

void MqttConnection::onLog(mosquitto*, void* self, int level, const char* text)
{
    // The library tells a TLS failure's cause only here.
    if (level != MOSQ_LOG_ERR)
        return;
    auto* connection = static_cast<MqttConnection*>(self);
    const std::lock_guard lock(connection->m_mutex);
    connection->m_lastError = QString::fromUtf8(text);
}

void MqttConnection::report(const QString& reason)
{
    // With this object as the context, a call still queued when it is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this, reason] { Q_EMIT attemptFailed(reason); }, Qt::QueuedConnection);
}

// True when the whole delay has passed, false when stopping or finishing interrupted it.
bool MqttConnection::pause(std::chrono::milliseconds delay)
{
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, delay, [this] { return m_stopping || m_finishing; });
}

void MqttConnection::run()
{
    if (!m_setupFailure.isEmpty()) {
        report(m_setupFailure);
        std::unique_lock lock(m_mutex);
        // Retrying cannot mend a bad setup, so the thread sleeps until told to end.
        m_wake.wait(lock, [this] { return m_stopping || m_finishing.load(); });
    }
    std::chrono::milliseconds delay = m_timing.firstRetry;
    while (m_setupFailure.isEmpty()) {
        m_refusal = 0;
        {
            const std::lock_guard lock(m_mutex);
            // Otherwise a TLS failure could be explained with the text of an earlier attempt.
            m_lastError.clear();
        }
        int code = mosquitto_connect_async(m_client, m_host.constData(), m_port,
                                           int(m_timing.keepAlive.count()));
        // Copied at once, because later calls may overwrite errno.
        int error = errno;
        while (code == MOSQ_ERR_SUCCESS) {
            {
                const std::lock_guard lock(m_mutex);
                if (m_stopping)
                    break;
            }
            // The 100 ms limit on waiting for traffic bounds how long an idle connection takes to
            // notice m_stopping.
            code = mosquitto_loop(m_client, 100, 1);
            error = errno;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_up = false;
            m_wake.notify_all();
        }
        // The code is still success only when m_stopping broke the inner loop. After finish() the
        // end is intended, so it is not reported as a failure.
        if (m_finishing || code == MOSQ_ERR_SUCCESS)
            break;
        if (std::exchange(m_accepted, false))
            delay = m_timing.firstRetry;
        QString lastError;
        {
            const std::lock_guard lock(m_mutex);
            lastError = m_lastError;
        }
        report(failureReason(code, error, m_refusal, lastError));
        if (!pause(delay))
            break;
        // With a first retry of 1 s and a last of 5 s, the pauses run 1, 2, 4, 5, 5 s.
        delay = std::min(delay * 2, m_timing.lastRetry);
    }
    const std::lock_guard lock(m_mutex);
    // Lets finish() return before its bound runs out.
    m_ended = true;
    m_wake.notify_all();
}
