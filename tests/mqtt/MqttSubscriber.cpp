/*
 * Records what a broker delivers, so that a test can wait for messages and look at them later. The
 * callbacks run on the library's thread and fill the list and the subscribed flag; the test's
 * thread reads both through the getters, and one mutex guards them. A connection leads to the
 * subscription, and the broker's answer to that sets the flag.
 */
#include "tests/mqtt/MqttSubscriber.h"

#include <QUuid>

#include <mosquitto.h>

MqttSubscriber::MqttSubscriber()
{
    mosquitto_lib_init();
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // The session is kept (clean session is false), and the broker finds it again by the client
    // id. A random id keeps subscribers from taking over each other's session.
    m_client = mosquitto_new(id.constData(), false, this);
    mosquitto_connect_callback_set(m_client, &MqttSubscriber::onConnect);
    mosquitto_subscribe_callback_set(m_client, &MqttSubscriber::onSubscribe);
    mosquitto_message_callback_set(m_client, &MqttSubscriber::onMessage);
    mosquitto_reconnect_delay_set(m_client, 1, 1, false);
}

MqttSubscriber::~MqttSubscriber()
{
    mosquitto_disconnect(m_client);
    // Without force this waits for the thread to end, which it does only after the disconnect
    // above. The client can be destroyed once no callback can run.
    mosquitto_loop_stop(m_client, false);
    mosquitto_destroy(m_client);
}

void MqttSubscriber::connectTo(int port, const QString& user, const QString& password)
{
    if (!user.isEmpty())
        mosquitto_username_pw_set(m_client, user.toUtf8().constData(),
                                  password.toUtf8().constData());
    // The connection is made by the thread started next, so a failure does not show here.
    mosquitto_connect_async(m_client, "127.0.0.1", port, 60);
    mosquitto_loop_start(m_client);
}

bool MqttSubscriber::subscribed() const
{
    const std::lock_guard lock(m_mutex);
    return m_subscribed;
}

QList<MqttSubscriber::Received> MqttSubscriber::messages() const
{
    const std::lock_guard lock(m_mutex);
    return m_received;
}

QList<MqttSubscriber::Received> MqttSubscriber::messages(const QByteArray& topic) const
{
    QList<Received> found;
    // This runs over a copy: messages() takes the lock itself, and the mutex is not recursive.
    for (const Received& message : messages()) {
        if (message.topic == topic)
            found.append(message);
    }
    return found;
}

QByteArray MqttSubscriber::last(const QByteArray& topic) const
{
    const QList<Received> found = messages(topic);
    return found.isEmpty() ? QByteArray() : found.last().payload;
}

void MqttSubscriber::clear()
{
    const std::lock_guard lock(m_mutex);
    // The subscribed flag stays, since the session's subscription does.
    m_received.clear();
}

void MqttSubscriber::onConnect(mosquitto* client, void* self, int code)
{
    auto* subscriber = static_cast<MqttSubscriber*>(self);
    // The broker keeps the subscription of the session across its own restart.
    if (code == 0 && !subscriber->subscribed())
        mosquitto_subscribe(client, nullptr, "#", 1);
}

void MqttSubscriber::onSubscribe(mosquitto*, void* self, int, int, const int*)
{
    auto* subscriber = static_cast<MqttSubscriber*>(self);
    const std::lock_guard lock(subscriber->m_mutex);
    subscriber->m_subscribed = true;
}

void MqttSubscriber::onMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* subscriber = static_cast<MqttSubscriber*>(self);
    const std::lock_guard lock(subscriber->m_mutex);
    // The library frees the message after the callback, so topic and payload are copied.
    subscriber->m_received.append(
        Received{QByteArray(message->topic),
                 QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
                 message->retain});
}
