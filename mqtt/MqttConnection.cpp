#include "mqtt/MqttConnection.h"

#include <QFile>

#include <mosquitto.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// At the controller's pace of a packet every few seconds each state goes at once; at ten a
// second five or six share a write.
constexpr std::chrono::milliseconds kGather{500};

void initLibrary()
{
    static std::once_flag done;
    std::call_once(done, [] { mosquitto_lib_init(); });
}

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

QByteArray orNull(const QString& text)
{
    return text.isEmpty() ? QByteArray() : text.toUtf8();
}

const char* pointer(const QByteArray& bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
}

void setCork(int socket, bool on)
{
    const int value = on;
    // Refused by a socket that is not TCP; the messages then go as they are written.
    setsockopt(socket, IPPROTO_TCP, TCP_CORK, &value, sizeof value);
}

} // namespace

struct MqttConnection::Link {
    Link(const MqttSettings& settings, const MqttTiming& timing, MqttConnection* owner)
        : host(settings.host.toUtf8())
        , port(settings.port)
        , timing(timing)
        , wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
        , owner(owner)
    {}

    ~Link()
    {
        mosquitto_destroy(client);
        close(wakeFd);
    }

    static void onConnect(mosquitto* client, void* self, int code);
    static void onPublish(mosquitto* client, void* self, int id);
    static void onLog(mosquitto* client, void* self, int level, const char* text);

    void run();
    int step();
    void wakeUp() const;
    template <typename Call> void tellOwner(Call call);
    void report(const QString& reason);
    bool pause(std::chrono::milliseconds delay);
    bool stopped();

    mosquitto* client = nullptr;
    const QByteArray host;
    const int port;
    const MqttTiming timing;
    QString setupFailure;
    // Breaks the network thread's wait on the socket.
    const int wakeFd;

    // The network thread's own.
    int refusal = 0;
    bool accepted = false;

    // Held by either thread around every use of the client while connected, never across a
    // wait on the network: the library's socket is neither closed under a writer nor
    // written by two threads at once, and a TLS session is used by one thread at a time.
    std::mutex socketMutex;
    // Changed under socketMutex.
    std::atomic<bool> up{false};
    std::atomic<bool> finishing{false};

    std::mutex mutex;
    std::condition_variable wake;
    // Null once the object is gone: nothing is told to it any more.
    MqttConnection* owner;
    bool stopping = false;
    bool ended = false;
    int acknowledged = 0;
    QString lastError;
};

MqttConnection::MqttConnection(const MqttSettings& settings, const MqttTiming& timing,
                               const std::optional<MqttMessage>& will, QObject* parent)
    : QObject(parent)
    , m_link(std::make_shared<Link>(settings, timing, this))
{
    initLibrary();
    Link& link = *m_link;
    // A new session every time: nothing the broker kept for an earlier run is sent again.
    link.client = mosquitto_new(nullptr, true, &link);
    mosquitto_connect_callback_set(link.client, &Link::onConnect);
    mosquitto_log_callback_set(link.client, &Link::onLog);
    if (!settings.user.isEmpty()) {
        const QByteArray user = settings.user.toUtf8();
        const QByteArray password = orNull(settings.password);
        mosquitto_username_pw_set(link.client, user.constData(), pointer(password));
    }
    if (will) {
        mosquitto_will_set(link.client, will->topic.constData(), int(will->payload.size()),
                           will->payload.constData(), will->qos, will->retain);
    }
    if (settings.tls) {
        if (settings.caFile.isEmpty()) {
            mosquitto_int_option(link.client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        } else if (!QFile::exists(settings.caFile)) {
            link.setupFailure = QStringLiteral("нет файла сертификата CA ") + settings.caFile;
        } else {
            const QByteArray caFile = QFile::encodeName(settings.caFile);
            if (mosquitto_tls_set(link.client, caFile.constData(), nullptr, nullptr, nullptr,
                                  nullptr) != MOSQ_ERR_SUCCESS)
                link.setupFailure =
                    QStringLiteral("файл сертификата CA не читается: ") + settings.caFile;
        }
        // The broker's certificate and its name are checked, the library's default.
        mosquitto_tls_opts_set(link.client, 1, nullptr, nullptr);
    }
    m_gatherTimer.setSingleShot(true);
    connect(&m_gatherTimer, &QTimer::timeout, this, [this] { writeWaiting(nullptr); });
    // The thread keeps the link for as long as it runs, which may be past the object's end.
    std::thread([link = m_link] { link->run(); }).detach();
}

MqttConnection::~MqttConnection()
{
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->owner = nullptr;
        m_link->stopping = true;
    }
    m_link->wake.notify_all();
    m_link->wakeUp();
}

bool MqttConnection::publish(const MqttMessage& message)
{
    if (!m_link->up || m_link->finishing)
        return false;
    m_waiting.append(message);
    const std::chrono::milliseconds since(m_sinceWrite.isValid() ? m_sinceWrite.elapsed()
                                                                 : kGather.count());
    if (message.qos == 0 && since < kGather) {
        // While packets keep coming, the first one after the wait takes the others along in
        // the wake it has anyway; the timer only sends the last ones of a run.
        if (!m_gatherTimer.isActive())
            m_gatherTimer.start(2 * kGather - since);
        return true;
    }
    return writeWaiting(nullptr);
}

bool MqttConnection::writeWaiting(int* lastId)
{
    m_gatherTimer.stop();
    const QList<MqttMessage> messages = std::exchange(m_waiting, {});
    m_sinceWrite.start();
    Link& link = *m_link;
    bool sent = false;
    bool behind = false;
    {
        const std::lock_guard lock(link.socketMutex);
        if (!link.up)
            return false;
        // Held back, the messages leave the socket as one segment when the cork comes out.
        const int socket = mosquitto_socket(link.client);
        const bool corked = messages.size() > 1;
        if (corked)
            setCork(socket, true);
        for (const MqttMessage& message : messages) {
            sent = mosquitto_publish(link.client, lastId, message.topic.constData(),
                                     int(message.payload.size()), message.payload.constData(),
                                     message.qos, message.retain) == MOSQ_ERR_SUCCESS;
        }
        if (corked)
            setCork(socket, false);
        behind = mosquitto_want_write(link.client);
    }
    if (behind)
        link.wakeUp();
    return sent;
}

void MqttConnection::finish(const MqttMessage& last, std::chrono::milliseconds bound)
{
    Link& link = *m_link;
    // Only the goodbye's acknowledgement is waited for; no other message pays for the call.
    mosquitto_publish_callback_set(link.client, &Link::onPublish);
    int id = 0;
    m_waiting.append(last);
    const bool sent = writeWaiting(&id);
    link.wakeUp();
    // A broker that finds the socket closed before it has acknowledged the message takes
    // the goodbye for a lost connection and publishes the will as well.
    if (sent) {
        std::unique_lock lock(link.mutex);
        link.wake.wait_for(lock, bound, [&] { return link.acknowledged == id || !link.up; });
    }
    link.finishing = true;
    bool saidGoodbye = false;
    {
        const std::lock_guard lock(link.socketMutex);
        // Not connected, the thread may be looking up the broker's name: nothing is waited for.
        saidGoodbye = link.up && mosquitto_disconnect(link.client) == MOSQ_ERR_SUCCESS;
    }
    std::unique_lock lock(link.mutex);
    link.wake.notify_all();
    lock.unlock();
    link.wakeUp();
    if (!saidGoodbye)
        return;
    lock.lock();
    link.wake.wait_for(lock, bound, [&] { return link.ended; });
}

void MqttConnection::Link::onConnect(mosquitto*, void* self, int code)
{
    // Called by the network thread within step(), under socketMutex.
    auto* link = static_cast<Link*>(self);
    link->refusal = code;
    if (code != 0)
        return;
    link->accepted = true;
    link->up = true;
    link->tellOwner([](MqttConnection* owner) { Q_EMIT owner->connected(); });
}

void MqttConnection::Link::onPublish(mosquitto*, void* self, int id)
{
    auto* link = static_cast<Link*>(self);
    const std::lock_guard lock(link->mutex);
    link->acknowledged = id;
    link->wake.notify_all();
}

void MqttConnection::Link::onLog(mosquitto*, void* self, int level, const char* text)
{
    // The library tells a TLS failure's cause only here.
    if (level != MOSQ_LOG_ERR)
        return;
    auto* link = static_cast<Link*>(self);
    const std::lock_guard lock(link->mutex);
    link->lastError = QString::fromUtf8(text);
}

void MqttConnection::Link::wakeUp() const
{
    const std::uint64_t one = 1;
    // A full counter wakes the thread as well as a write does.
    [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
}

template <typename Call> void MqttConnection::Link::tellOwner(Call call)
{
    const std::lock_guard lock(mutex);
    // The owner's end removes what is still posted to it, and is not reached while this holds.
    if (owner)
        QMetaObject::invokeMethod(
            owner, [owner = owner, call] { call(owner); }, Qt::QueuedConnection);
}

void MqttConnection::Link::report(const QString& reason)
{
    tellOwner([reason](MqttConnection* owner) { Q_EMIT owner->attemptFailed(reason); });
}

bool MqttConnection::Link::pause(std::chrono::milliseconds delay)
{
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, delay, [this] { return stopping || finishing; });
}

bool MqttConnection::Link::stopped()
{
    const std::lock_guard lock(mutex);
    return stopping;
}

int MqttConnection::Link::step()
{
    pollfd fds[2] = {{-1, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    {
        const std::lock_guard lock(socketMutex);
        fds[0].fd = mosquitto_socket(client);
        if (mosquitto_want_write(client))
            fds[0].events |= POLLOUT;
    }
    if (fds[0].fd < 0)
        return MOSQ_ERR_NO_CONN;
    // The keep-alive's duties are looked at four times within it; anything else wakes the
    // thread when it happens.
    const auto timeout = std::chrono::milliseconds(timing.keepAlive) / 4;
    if (poll(fds, 2, int(timeout.count())) < 0)
        return errno == EINTR ? MOSQ_ERR_SUCCESS : MOSQ_ERR_ERRNO;
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = read(wakeFd, &count, sizeof count);
    }
    const std::lock_guard lock(socketMutex);
    // A goodbye written by finish() closes the socket.
    if (mosquitto_socket(client) != fds[0].fd)
        return MOSQ_ERR_NO_CONN;
    int code = MOSQ_ERR_SUCCESS;
    // Reading also takes a TLS handshake on, which may wait for the socket either way.
    if (fds[0].revents)
        code = mosquitto_loop_read(client, 1);
    if (code == MOSQ_ERR_SUCCESS && (fds[0].revents & POLLOUT))
        code = mosquitto_loop_write(client, 1);
    if (code == MOSQ_ERR_SUCCESS)
        code = mosquitto_loop_misc(client);
    if (code != MOSQ_ERR_SUCCESS)
        up = false;
    return code;
}

void MqttConnection::Link::run()
{
    if (!setupFailure.isEmpty()) {
        report(setupFailure);
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || finishing.load(); });
    }
    std::chrono::milliseconds delay = timing.firstRetry;
    while (setupFailure.isEmpty()) {
        refusal = 0;
        {
            const std::lock_guard lock(mutex);
            lastError.clear();
        }
        // The broker's name is looked up here, which may take long; nothing waits for it.
        int code =
            mosquitto_connect_async(client, host.constData(), port, int(timing.keepAlive.count()));
        int error = errno;
        while (code == MOSQ_ERR_SUCCESS && !stopped()) {
            code = step();
            error = errno;
        }
        {
            const std::lock_guard lock(socketMutex);
            up = false;
        }
        {
            const std::lock_guard lock(mutex);
            wake.notify_all();
        }
        if (finishing || code == MOSQ_ERR_SUCCESS || stopped())
            break;
        if (std::exchange(accepted, false))
            delay = timing.firstRetry;
        QString reason;
        {
            const std::lock_guard lock(mutex);
            reason = failureReason(code, error, refusal, lastError);
        }
        report(reason);
        if (!pause(delay))
            break;
        delay = std::min(delay * 2, timing.lastRetry);
    }
    const std::lock_guard lock(mutex);
    ended = true;
    wake.notify_all();
}
