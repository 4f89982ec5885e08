#include "mqtt/MqttConnection.h"

#include "mqtt/MqttReasons.h"

#include <QFile>

#include <mosquitto.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// At the controller's pace of a packet every few seconds each state goes at once; at ten a
// second five or six share a write.
constexpr std::chrono::milliseconds kGather{500};
// What the broker may send in a second: its acknowledgements and pings are a few bytes, a
// command a few dozen; a press of the button a second and every acknowledgement of a busy run
// stay far below it.
constexpr int kInboundPerSecond = 256 * 1024;
// The socket's receive buffer: far above what the broker is to send at once.
constexpr int kReceiveBuffer = 64 * 1024;
// How much of an ignored command the log shows.
constexpr qsizetype kIgnoredShown = 64;
// The connection before this one has ended in order by then, or never will.
constexpr std::chrono::seconds kAfterBound{5};

void initLibrary()
{
    static std::once_flag done;
    std::call_once(done, [] { mosquitto_lib_init(); });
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
    Link(const MqttSettings& settings, const MqttTiming& timing, const Commands& commands,
         const Ending& after, MqttConnection* owner)
        : host(settings.host.toUtf8())
        , port(settings.port)
        , timing(timing)
        , commands(commands)
        , after(after)
        , wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
        , owner(owner)
    {}

    ~Link()
    {
        mosquitto_destroy(client);
        close(wakeFd);
    }

    // How far the goodbye has come.
    enum class Leaving { No, AwaitingAcknowledgement, Disconnecting, Done };

    static void onConnect(mosquitto* client, void* self, int code);
    static void onPublish(mosquitto* client, void* self, int id);
    static void onSubscribe(mosquitto* client, void* self, int id, int count, const int* granted);
    static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);
    static void onLog(mosquitto* client, void* self, int level, const char* text);

    void run();
    int serve();
    int step();
    void send(const QList<MqttMessage>& messages);
    bool countInbound(int socket);
    void leave(Clock::time_point now);
    void wakeUp() const;
    template <typename Call> void tellOwner(Call call);
    void report(const QString& reason);
    bool pause(std::chrono::milliseconds delay);
    bool stopRequested();

    mosquitto* client = nullptr;
    const QByteArray host;
    const int port;
    const MqttTiming timing;
    const Commands commands;
    const Ending after;
    QString setupFailure;
    // Breaks the network thread's wait on the socket.
    const int wakeFd;
    std::promise<void> end;

    // The network thread's own.
    int refusal = 0;
    // errno as the last call into the library left it.
    int error = 0;
    bool accepted = false;
    QString lastError;
    // Set by a callback: what the broker did wrong, or a failure of the connection's own.
    QString fault;
    int subscription = 0;
    bool ignoredTold = false;
    bool freshSocket = false;
    qint64 inbound = 0;
    Clock::time_point inboundSince;
    Leaving leaving = Leaving::No;
    int lastId = 0;
    bool lastAcknowledged = false;
    Clock::time_point leaveBy;
    std::chrono::milliseconds goodbyeBound{0};

    // Written by the network thread alone, read by either.
    std::atomic<bool> up{false};
    // A command on its way to the owner; the owner's thread clears it when it gets there.
    std::atomic<bool> commandPending{false};
    std::atomic<int> commandsDropped{0};

    // Held only to move things in or out, never across a call into the library.
    std::mutex mutex;
    std::condition_variable wake;
    // Null once the object is gone: nothing is told to it any more.
    MqttConnection* owner;
    bool stopping = false;
    bool goodbye = false;
    QList<MqttMessage> outbox;
};

MqttConnection::MqttConnection(const MqttSettings& settings, const MqttTiming& timing,
                               const std::optional<MqttMessage>& will, const Commands& commands,
                               const Ending& after, QObject* parent)
    : QObject(parent)
    , m_link(std::make_shared<Link>(settings, timing, commands, after, this))
{
    initLibrary();
    Link& link = *m_link;
    // A new session every time: nothing the broker kept for an earlier run is sent again.
    link.client = mosquitto_new(nullptr, true, &link);
    mosquitto_connect_callback_set(link.client, &Link::onConnect);
    mosquitto_publish_callback_set(link.client, &Link::onPublish);
    mosquitto_subscribe_callback_set(link.client, &Link::onSubscribe);
    mosquitto_message_callback_set(link.client, &Link::onMessage);
    mosquitto_log_callback_set(link.client, &Link::onLog);
    if (!settings.user.isEmpty()) {
        const QByteArray user = settings.user.toUtf8();
        const QByteArray password = orNull(settings.password);
        if (const int code =
                mosquitto_username_pw_set(link.client, user.constData(), pointer(password));
            code != MOSQ_ERR_SUCCESS)
            link.setupFailure =
                tr("имя пользователя не принято: %1").arg(MqttReasons::failure(code, 0, 0, {}));
    }
    if (will) {
        if (const int code =
                mosquitto_will_set(link.client, will->topic.constData(), int(will->payload.size()),
                                   will->payload.constData(), will->qos, will->retain);
            code != MOSQ_ERR_SUCCESS)
            link.setupFailure =
                tr("последняя воля не принята: %1").arg(MqttReasons::failure(code, 0, 0, {}));
    }
    if (settings.tls && link.setupFailure.isEmpty()) {
        if (settings.caFile.isEmpty()) {
            mosquitto_int_option(link.client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        } else if (!QFile::exists(settings.caFile)) {
            link.setupFailure = tr("нет файла сертификата CA %1").arg(settings.caFile);
        } else {
            const QByteArray caFile = QFile::encodeName(settings.caFile);
            if (mosquitto_tls_set(link.client, caFile.constData(), nullptr, nullptr, nullptr,
                                  nullptr) != MOSQ_ERR_SUCCESS)
                link.setupFailure = tr("файл сертификата CA не читается: %1").arg(settings.caFile);
        }
        // The broker's certificate and its name are checked, the library's default.
        mosquitto_tls_opts_set(link.client, 1, nullptr, nullptr);
    }
    m_gatherTimer.setSingleShot(true);
    connect(&m_gatherTimer, &QTimer::timeout, this, &MqttConnection::handOver);
    // The thread keeps the link for as long as it runs, which may be past the object's end.
    std::thread([link = m_link] { link->run(); }).detach();
}

MqttConnection::~MqttConnection()
{
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->owner = nullptr;
        // A goodbye under way goes on without the object.
        m_link->stopping = !m_link->goodbye;
    }
    m_link->wake.notify_all();
    m_link->wakeUp();
}

bool MqttConnection::publish(const MqttMessage& message)
{
    if (!m_link->up)
        return false;
    {
        const std::lock_guard lock(m_link->mutex);
        if (m_link->goodbye)
            return false;
    }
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
    handOver();
    return true;
}

void MqttConnection::handOver()
{
    m_gatherTimer.stop();
    m_sinceWrite.start();
    if (m_waiting.isEmpty())
        return;
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->outbox.append(std::exchange(m_waiting, {}));
    }
    m_link->wakeUp();
}

MqttConnection::Ending MqttConnection::finish(const MqttMessage& last,
                                              std::chrono::milliseconds bound)
{
    Link& link = *m_link;
    const bool up = link.up;
    m_gatherTimer.stop();
    {
        const std::lock_guard lock(link.mutex);
        if (link.goodbye)
            return {};
        if (up) {
            link.outbox.append(std::exchange(m_waiting, {}));
            link.outbox.append(last);
        }
        link.goodbye = true;
        link.goodbyeBound = bound;
    }
    link.wake.notify_all();
    link.wakeUp();
    return up ? link.end.get_future().share() : Ending();
}

void MqttConnection::Link::onConnect(mosquitto*, void* self, int code)
{
    auto* link = static_cast<Link*>(self);
    link->refusal = code;
    if (code != 0)
        return;
    link->accepted = true;
    link->up = true;
    if (!link->commands.topic.isEmpty()) {
        if (const int failed = mosquitto_subscribe(link->client, &link->subscription,
                                                   link->commands.topic.constData(), 1);
            failed != MOSQ_ERR_SUCCESS) {
            // Read before anything else can set errno.
            const QString reason = MqttReasons::failure(failed, errno, 0, link->lastError);
            link->fault = MqttConnection::tr("подписка на команды не отправлена: %1").arg(reason);
        }
    }
    link->tellOwner([](MqttConnection* owner) { Q_EMIT owner->connected(); });
}

void MqttConnection::Link::onPublish(mosquitto*, void* self, int id)
{
    auto* link = static_cast<Link*>(self);
    if (id == link->lastId)
        link->lastAcknowledged = true;
}

void MqttConnection::Link::onSubscribe(mosquitto*, void* self, int id, int count,
                                       const int* granted)
{
    auto* link = static_cast<Link*>(self);
    // 0x80 is the broker's refusal; a broker that grants more than was asked is no better.
    if (id != link->subscription || (count == 1 && granted[0] <= 1))
        return;
    const QString topic = QString::fromUtf8(link->commands.topic);
    link->tellOwner([topic](MqttConnection* owner) {
        Q_EMIT owner->troubled(
            MqttConnection::tr("брокер не дал подписаться на тему %1: команды не приходят")
                .arg(topic));
    });
}

void MqttConnection::Link::onMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* link = static_cast<Link*>(self);
    const QByteArray topic(message->topic);
    if (link->commands.topic.isEmpty() || topic != link->commands.topic) {
        link->fault = MqttConnection::tr("брокер прислал сообщение на тему, на которую никто не "
                                         "подписывался: %1")
                          .arg(QString::fromUtf8(topic.left(kIgnoredShown)));
        return;
    }
    const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
    if (message->retain || payload != link->commands.payload) {
        if (!std::exchange(link->ignoredTold, true)) {
            const bool retained = message->retain;
            link->tellOwner([shown = payload.left(kIgnoredShown), retained](MqttConnection* owner) {
                Q_EMIT owner->commandIgnored(shown, retained);
            });
        }
        return;
    }
    if (link->commandPending.exchange(true)) {
        ++link->commandsDropped;
        return;
    }
    const int dropped = link->commandsDropped.exchange(0);
    link->tellOwner([link, dropped](MqttConnection* owner) {
        // From here on the next command may be sent over.
        link->commandPending = false;
        Q_EMIT owner->commandReceived(dropped);
    });
}

void MqttConnection::Link::onLog(mosquitto*, void* self, int level, const char* text)
{
    // The library tells a TLS failure's cause only here.
    if (level == MOSQ_LOG_ERR)
        static_cast<Link*>(self)->lastError = QString::fromUtf8(text);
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
    return !wake.wait_for(lock, delay, [this] { return stopping || goodbye; });
}

bool MqttConnection::Link::stopRequested()
{
    const std::lock_guard lock(mutex);
    return stopping || (goodbye && leaving == Leaving::No && !up);
}

void MqttConnection::Link::send(const QList<MqttMessage>& messages)
{
    // Held back, the messages leave the socket as one segment when the cork comes out.
    const int socket = mosquitto_socket(client);
    const bool corked = messages.size() > 1;
    if (corked)
        setCork(socket, true);
    for (const MqttMessage& message : messages) {
        int id = 0;
        const int code =
            mosquitto_publish(client, &id, message.topic.constData(), int(message.payload.size()),
                              message.payload.constData(), message.qos, message.retain);
        if (code != MOSQ_ERR_SUCCESS && fault.isEmpty()) {
            // Read before anything else can set errno.
            const QString reason = MqttReasons::failure(code, errno, 0, lastError);
            fault = MqttConnection::tr("сообщение на тему %1 не отправлено: %2")
                        .arg(QString::fromUtf8(message.topic.left(kIgnoredShown)), reason);
        }
        lastId = id;
    }
    if (corked)
        setCork(socket, false);
}

bool MqttConnection::Link::countInbound(int socket)
{
    int waiting = 0;
    if (ioctl(socket, FIONREAD, &waiting) < 0)
        return true;
    const Clock::time_point now = Clock::now();
    if (now - inboundSince >= std::chrono::seconds(1)) {
        inboundSince = now;
        inbound = 0;
    }
    inbound += waiting;
    if (inbound <= kInboundPerSecond)
        return true;
    fault = MqttConnection::tr("брокер шлёт больше, чем у него просили: %1 КБ за секунду")
                .arg(inbound / 1024);
    return false;
}

void MqttConnection::Link::leave(Clock::time_point now)
{
    // A broker that finds the socket closed before it has acknowledged the last message takes
    // the goodbye for a lost connection and publishes the will as well.
    if (leaving == Leaving::AwaitingAcknowledgement && (lastAcknowledged || now >= leaveBy)) {
        leaving = mosquitto_disconnect(client) == MOSQ_ERR_SUCCESS ? Leaving::Disconnecting
                                                                   : Leaving::Done;
        leaveBy = now + goodbyeBound;
    }
    if (leaving == Leaving::Disconnecting && now >= leaveBy)
        leaving = Leaving::Done;
}

int MqttConnection::Link::step()
{
    pollfd fds[2] = {{mosquitto_socket(client), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (fds[0].fd < 0) {
        // The goodbye written, the library closes the socket.
        if (leaving != Leaving::Disconnecting)
            return MOSQ_ERR_NO_CONN;
        leaving = Leaving::Done;
        return MOSQ_ERR_SUCCESS;
    }
    if (mosquitto_want_write(client))
        fds[0].events |= POLLOUT;
    if (std::exchange(freshSocket, false)) {
        // The broker's answers are a few bytes; a small window keeps a flood's reads small.
        const int bytes = kReceiveBuffer;
        setsockopt(fds[0].fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    // The keep-alive's duties are looked at four times within it; anything else wakes the
    // thread when it happens.
    std::chrono::milliseconds timeout = std::chrono::milliseconds(timing.keepAlive) / 4;
    if (leaving != Leaving::No)
        timeout = std::clamp(
            std::chrono::duration_cast<std::chrono::milliseconds>(leaveBy - Clock::now()),
            std::chrono::milliseconds(0), timeout);
    if (poll(fds, 2, int(timeout.count())) < 0)
        return errno == EINTR ? MOSQ_ERR_SUCCESS : MOSQ_ERR_ERRNO;
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = read(wakeFd, &count, sizeof count);
    }
    QList<MqttMessage> messages;
    bool leaveNow = false;
    {
        const std::lock_guard lock(mutex);
        messages = std::exchange(outbox, {});
        leaveNow = goodbye && leaving == Leaving::No;
    }
    if (up && !messages.isEmpty())
        send(messages);
    if (leaveNow) {
        // The last message handed over is the goodbye's; without a connection there is nobody
        // to say it to.
        leaving = up ? Leaving::AwaitingAcknowledgement : Leaving::Done;
        lastAcknowledged = false;
        leaveBy = Clock::now() + goodbyeBound;
    }
    int code = MOSQ_ERR_SUCCESS;
    // Reading also takes a TLS handshake on, which may wait for the socket either way.
    if (fds[0].revents && countInbound(fds[0].fd))
        code = mosquitto_loop_read(client, 1);
    if (code == MOSQ_ERR_SUCCESS && mosquitto_want_write(client))
        code = mosquitto_loop_write(client, 1);
    if (code == MOSQ_ERR_SUCCESS)
        code = mosquitto_loop_misc(client);
    if (!fault.isEmpty()) {
        // Closed at once: the broker stops sending; the library lets the socket go at the next
        // connect.
        shutdown(fds[0].fd, SHUT_RDWR);
        return MOSQ_ERR_PROTOCOL;
    }
    leave(Clock::now());
    return code;
}

int MqttConnection::Link::serve()
{
    int code = MOSQ_ERR_SUCCESS;
    while (code == MOSQ_ERR_SUCCESS && leaving != Leaving::Done && !stopRequested()) {
        code = step();
        error = errno;
    }
    // A goodbye written closes the socket: that is its end, not a loss.
    if (leaving == Leaving::Disconnecting || leaving == Leaving::Done)
        return MOSQ_ERR_SUCCESS;
    return code;
}

void MqttConnection::Link::run()
{
    if (after.valid())
        after.wait_for(kAfterBound);
    if (!setupFailure.isEmpty()) {
        report(setupFailure);
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || goodbye; });
    }
    std::chrono::milliseconds delay = timing.firstRetry;
    while (setupFailure.isEmpty() && !stopRequested()) {
        refusal = 0;
        lastError.clear();
        fault.clear();
        ignoredTold = false;
        freshSocket = true;
        inbound = 0;
        inboundSince = Clock::now();
        {
            const std::lock_guard lock(mutex);
            outbox.clear();
        }
        // The broker's name is looked up here, which may take long; nothing waits for it.
        int code =
            mosquitto_connect_async(client, host.constData(), port, int(timing.keepAlive.count()));
        error = errno;
        if (code == MOSQ_ERR_SUCCESS)
            code = serve();
        up = false;
        if (leaving != Leaving::No || code == MOSQ_ERR_SUCCESS || stopRequested())
            break;
        // A broker that accepts and then misbehaves is not one that was reached: its pause
        // grows as after a refusal.
        if (std::exchange(accepted, false) && fault.isEmpty())
            delay = timing.firstRetry;
        report(fault.isEmpty() ? MqttReasons::failure(code, error, refusal, lastError) : fault);
        if (!pause(delay))
            break;
        delay = std::min(delay * 2, timing.lastRetry);
    }
    end.set_value();
}
