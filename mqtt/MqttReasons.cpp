#include "mqtt/MqttReasons.h"

#include <mosquitto.h>

#include <cerrno>

namespace {

struct Reason {
    int code;
    const char16_t* text;
};

// Every code of mosquitto.h as of 2.0; those that only a broker or an MQTT 5 session meets
// are here all the same, so no English text can ever reach the notice.
const Reason kLibraryReasons[] = {
    {MOSQ_ERR_AUTH_CONTINUE, u"брокер продолжает проверку подлинности"},
    {MOSQ_ERR_NO_SUBSCRIBERS, u"у сообщения нет подписчиков"},
    {MOSQ_ERR_SUB_EXISTS, u"подписка уже есть"},
    {MOSQ_ERR_CONN_PENDING, u"соединение ещё устанавливается"},
    {MOSQ_ERR_NOMEM, u"не хватает памяти"},
    {MOSQ_ERR_PROTOCOL, u"брокер нарушил протокол MQTT"},
    {MOSQ_ERR_INVAL, u"неверные параметры сообщения"},
    {MOSQ_ERR_NO_CONN, u"соединение разорвано"},
    {MOSQ_ERR_CONN_REFUSED, u"брокер отказал в соединении"},
    {MOSQ_ERR_NOT_FOUND, u"не найдено"},
    {MOSQ_ERR_CONN_LOST, u"соединение разорвано"},
    {MOSQ_ERR_TLS, u"ошибка TLS"},
    {MOSQ_ERR_PAYLOAD_SIZE, u"сообщение слишком длинное"},
    {MOSQ_ERR_NOT_SUPPORTED, u"не поддерживается"},
    {MOSQ_ERR_AUTH, u"брокер не принял имя пользователя или пароль"},
    {MOSQ_ERR_ACL_DENIED, u"брокер не разрешил это действие"},
    {MOSQ_ERR_UNKNOWN, u"неизвестная ошибка"},
    {MOSQ_ERR_ERRNO, u"системная ошибка"},
    {MOSQ_ERR_EAI, u"адрес брокера не найден"},
    {MOSQ_ERR_PROXY, u"ошибка прокси-сервера"},
    {MOSQ_ERR_PLUGIN_DEFER, u"модуль брокера отложил решение"},
    {MOSQ_ERR_MALFORMED_UTF8, u"текст не в UTF-8"},
    {MOSQ_ERR_KEEPALIVE, u"брокер не отвечает"},
    {MOSQ_ERR_LOOKUP, u"адрес брокера не найден"},
    {MOSQ_ERR_MALFORMED_PACKET, u"брокер прислал испорченный пакет"},
    {MOSQ_ERR_DUPLICATE_PROPERTY, u"брокер прислал пакет с повторённым свойством"},
    {MOSQ_ERR_TLS_HANDSHAKE, u"ошибка TLS при установке соединения"},
    {MOSQ_ERR_QOS_NOT_SUPPORTED, u"брокер не поддерживает этот уровень QoS"},
    {MOSQ_ERR_OVERSIZE_PACKET, u"пакет больше, чем принимает брокер"},
    {MOSQ_ERR_OCSP, u"сертификат брокера отозван или не проверен"},
    {MOSQ_ERR_TIMEOUT, u"брокер не ответил вовремя"},
    {MOSQ_ERR_RETAIN_NOT_SUPPORTED, u"брокер не хранит сообщения"},
    {MOSQ_ERR_TOPIC_ALIAS_INVALID, u"неверный псевдоним темы"},
    {MOSQ_ERR_ADMINISTRATIVE_ACTION, u"соединение закрыто администратором брокера"},
    {MOSQ_ERR_ALREADY_EXISTS, u"уже существует"},
};

// What a connection to a broker can meet from the system.
const Reason kSystemReasons[] = {
    {ECONNREFUSED, u"брокер не принимает соединения"},
    {ECONNRESET, u"брокер разорвал соединение"},
    {ECONNABORTED, u"соединение прервано"},
    {EPIPE, u"брокер разорвал соединение"},
    {ETIMEDOUT, u"брокер не ответил вовремя"},
    {EHOSTUNREACH, u"брокер недоступен"},
    {EHOSTDOWN, u"брокер недоступен"},
    {ENETUNREACH, u"сеть недоступна"},
    {ENETDOWN, u"сеть недоступна"},
    {ENETRESET, u"сеть разорвала соединение"},
    {EADDRNOTAVAIL, u"адрес недоступен"},
    {EACCES, u"система не дала соединиться"},
    {EPERM, u"система не дала соединиться"},
    {ENOMEM, u"не хватает памяти"},
    {ENOBUFS, u"не хватает памяти"},
    {EMFILE, u"слишком много открытых файлов"},
    {ENFILE, u"слишком много открытых файлов"},
    {EPROTO, u"ошибка протокола"},
};

template <std::size_t N> const char16_t* find(const Reason (&table)[N], int code)
{
    for (const Reason& reason : table) {
        if (reason.code == code)
            return reason.text;
    }
    return nullptr;
}

} // namespace

namespace MqttReasons {

QString failure(int code, int error, int refused, const QString& lastError)
{
    switch (code) {
    case MOSQ_ERR_CONN_REFUSED:
        return refusal(refused);
    case MOSQ_ERR_ERRNO:
        return systemError(error);
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE:
        // A wrong authority and a certificate for another name read the same. OpenSSL's own
        // words are kept for the rest: they name what a search finds.
        if (lastError.contains(QStringLiteral("certificate verify failed")))
            return QStringLiteral("ошибка TLS: сертификат брокера не прошёл проверку");
        return lastError.isEmpty() ? QString::fromUtf16(find(kLibraryReasons, code))
                                   : QStringLiteral("ошибка TLS: ") + lastError;
    }
    if (const char16_t* text = find(kLibraryReasons, code))
        return QString::fromUtf16(text);
    return QStringLiteral("ошибка MQTT %1").arg(code);
}

QString refusal(int code)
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
    return QStringLiteral("брокер отказал в соединении, код %1").arg(code);
}

QString systemError(int error)
{
    if (const char16_t* text = find(kSystemReasons, error))
        return QString::fromUtf16(text);
    return QStringLiteral("системная ошибка %1").arg(error);
}

} // namespace MqttReasons
