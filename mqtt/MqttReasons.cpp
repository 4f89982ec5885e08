/*
 * Turns a failure code of libmosquitto, a CONNACK code or an errno into one translated line to
 * show the user. failure() picks the source: a refused connection goes on to refusal(), a system
 * failure to systemError(), a TLS failure is told with the library's last logged error, and the
 * rest are looked up in the library's table. The tables hold the Russian source texts, and
 * translation happens at each call, so the language in force at that moment counts. Nothing is
 * kept between calls, and a code without a text of its own is shown by its number.
 */
#include "mqtt/MqttReasons.h"

#include <QCoreApplication>

#include <mosquitto.h>

#include <cerrno>

namespace {

// The context of the reasons in the translations.
constexpr const char* kContext = "MqttReasons";

// One row of a lookup table. The text is a string literal, which lives as long as the program, so
// find() can hand out the bare pointer.
struct Reason {
    // A MOSQ_ERR_ value in one table and an errno in the other. The two number ranges overlap: on
    // Linux 1 is both MOSQ_ERR_NOMEM and EPERM, so a code must be looked up in the table of its
    // own kind.
    int code;
    // In Russian, marked for the translations.
    const char* text;
};

// Every code of mosquitto.h as of 2.0; those that only a broker or an MQTT 5 session meets
// are here all the same, so the library's own English never reaches the notice.
const Reason kLibraryReasons[] = {
    {MOSQ_ERR_AUTH_CONTINUE,
     QT_TRANSLATE_NOOP("MqttReasons", "брокер продолжает проверку подлинности")},
    {MOSQ_ERR_NO_SUBSCRIBERS, QT_TRANSLATE_NOOP("MqttReasons", "у сообщения нет подписчиков")},
    {MOSQ_ERR_SUB_EXISTS, QT_TRANSLATE_NOOP("MqttReasons", "подписка уже есть")},
    {MOSQ_ERR_CONN_PENDING, QT_TRANSLATE_NOOP("MqttReasons", "соединение ещё устанавливается")},
    {MOSQ_ERR_NOMEM, QT_TRANSLATE_NOOP("MqttReasons", "не хватает памяти")},
    {MOSQ_ERR_PROTOCOL, QT_TRANSLATE_NOOP("MqttReasons", "брокер нарушил протокол MQTT")},
    {MOSQ_ERR_INVAL, QT_TRANSLATE_NOOP("MqttReasons", "неверные параметры сообщения")},
    {MOSQ_ERR_NO_CONN, QT_TRANSLATE_NOOP("MqttReasons", "соединение разорвано")},
    {MOSQ_ERR_CONN_REFUSED, QT_TRANSLATE_NOOP("MqttReasons", "брокер отказал в соединении")},
    {MOSQ_ERR_NOT_FOUND, QT_TRANSLATE_NOOP("MqttReasons", "не найдено")},
    {MOSQ_ERR_CONN_LOST, QT_TRANSLATE_NOOP("MqttReasons", "соединение разорвано")},
    {MOSQ_ERR_TLS, QT_TRANSLATE_NOOP("MqttReasons", "ошибка TLS")},
    {MOSQ_ERR_PAYLOAD_SIZE, QT_TRANSLATE_NOOP("MqttReasons", "сообщение слишком длинное")},
    {MOSQ_ERR_NOT_SUPPORTED, QT_TRANSLATE_NOOP("MqttReasons", "не поддерживается")},
    {MOSQ_ERR_AUTH,
     QT_TRANSLATE_NOOP("MqttReasons", "брокер не принял имя пользователя или пароль")},
    {MOSQ_ERR_ACL_DENIED, QT_TRANSLATE_NOOP("MqttReasons", "брокер не разрешил это действие")},
    {MOSQ_ERR_UNKNOWN, QT_TRANSLATE_NOOP("MqttReasons", "неизвестная ошибка")},
    {MOSQ_ERR_ERRNO, QT_TRANSLATE_NOOP("MqttReasons", "системная ошибка")},
    {MOSQ_ERR_EAI, QT_TRANSLATE_NOOP("MqttReasons", "адрес брокера не найден")},
    {MOSQ_ERR_PROXY, QT_TRANSLATE_NOOP("MqttReasons", "ошибка прокси-сервера")},
    {MOSQ_ERR_PLUGIN_DEFER, QT_TRANSLATE_NOOP("MqttReasons", "модуль брокера отложил решение")},
    {MOSQ_ERR_MALFORMED_UTF8, QT_TRANSLATE_NOOP("MqttReasons", "текст не в UTF-8")},
    {MOSQ_ERR_KEEPALIVE, QT_TRANSLATE_NOOP("MqttReasons", "брокер не отвечает")},
    {MOSQ_ERR_LOOKUP, QT_TRANSLATE_NOOP("MqttReasons", "адрес брокера не найден")},
    {MOSQ_ERR_MALFORMED_PACKET,
     QT_TRANSLATE_NOOP("MqttReasons", "брокер прислал испорченный пакет")},
    {MOSQ_ERR_DUPLICATE_PROPERTY,
     QT_TRANSLATE_NOOP("MqttReasons", "брокер прислал пакет с повторённым свойством")},
    {MOSQ_ERR_TLS_HANDSHAKE,
     QT_TRANSLATE_NOOP("MqttReasons", "ошибка TLS при установке соединения")},
    {MOSQ_ERR_QOS_NOT_SUPPORTED,
     QT_TRANSLATE_NOOP("MqttReasons", "брокер не поддерживает этот уровень QoS")},
    {MOSQ_ERR_OVERSIZE_PACKET,
     QT_TRANSLATE_NOOP("MqttReasons", "пакет больше, чем принимает брокер")},
    {MOSQ_ERR_OCSP, QT_TRANSLATE_NOOP("MqttReasons", "сертификат брокера отозван или не проверен")},
    {MOSQ_ERR_TIMEOUT, QT_TRANSLATE_NOOP("MqttReasons", "брокер не ответил вовремя")},
    {MOSQ_ERR_RETAIN_NOT_SUPPORTED, QT_TRANSLATE_NOOP("MqttReasons", "брокер не хранит сообщения")},
    {MOSQ_ERR_TOPIC_ALIAS_INVALID, QT_TRANSLATE_NOOP("MqttReasons", "неверный псевдоним темы")},
    {MOSQ_ERR_ADMINISTRATIVE_ACTION,
     QT_TRANSLATE_NOOP("MqttReasons", "соединение закрыто администратором брокера")},
    {MOSQ_ERR_ALREADY_EXISTS, QT_TRANSLATE_NOOP("MqttReasons", "уже существует")},
};

// What a connection to a broker can meet from the system.
const Reason kSystemReasons[] = {
    {ECONNREFUSED, QT_TRANSLATE_NOOP("MqttReasons", "брокер не принимает соединения")},
    {ECONNRESET, QT_TRANSLATE_NOOP("MqttReasons", "брокер разорвал соединение")},
    {ECONNABORTED, QT_TRANSLATE_NOOP("MqttReasons", "соединение прервано")},
    {EPIPE, QT_TRANSLATE_NOOP("MqttReasons", "брокер разорвал соединение")},
    {ETIMEDOUT, QT_TRANSLATE_NOOP("MqttReasons", "брокер не ответил вовремя")},
    {EHOSTUNREACH, QT_TRANSLATE_NOOP("MqttReasons", "брокер недоступен")},
    {EHOSTDOWN, QT_TRANSLATE_NOOP("MqttReasons", "брокер недоступен")},
    {ENETUNREACH, QT_TRANSLATE_NOOP("MqttReasons", "сеть недоступна")},
    {ENETDOWN, QT_TRANSLATE_NOOP("MqttReasons", "сеть недоступна")},
    {ENETRESET, QT_TRANSLATE_NOOP("MqttReasons", "сеть разорвала соединение")},
    {EADDRNOTAVAIL, QT_TRANSLATE_NOOP("MqttReasons", "адрес недоступен")},
    {EACCES, QT_TRANSLATE_NOOP("MqttReasons", "система не дала соединиться")},
    {EPERM, QT_TRANSLATE_NOOP("MqttReasons", "система не дала соединиться")},
    {ENOMEM, QT_TRANSLATE_NOOP("MqttReasons", "не хватает памяти")},
    {ENOBUFS, QT_TRANSLATE_NOOP("MqttReasons", "не хватает памяти")},
    {EMFILE, QT_TRANSLATE_NOOP("MqttReasons", "слишком много открытых файлов")},
    {ENFILE, QT_TRANSLATE_NOOP("MqttReasons", "слишком много открытых файлов")},
    {EPROTO, QT_TRANSLATE_NOOP("MqttReasons", "ошибка протокола")},
};

// Takes the table by reference to an array, so its length is deduced and a row added to a table
// needs no count changed. The first row with the code wins; a second row for the same code would
// never be reached.
template <std::size_t N> const char* find(const Reason (&table)[N], int code)
{
    for (const Reason& reason : table) {
        if (reason.code == code)
            return reason.text;
    }
    // A caller has to test for this before translating, unless the code is sure to be in the
    // table.
    return nullptr;
}

// Looks the text up under kContext, which must stay equal to the context written out in each
// QT_TRANSLATE_NOOP, or the lookup finds nothing. Without a translation Qt returns the source
// text, so the user reads the Russian.
QString translated(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

} // namespace

namespace MqttReasons {

// Only the argument that belongs to the code is read: refused for a refusal, error for a system
// failure, lastError for TLS; the others may hold anything. For example, MOSQ_ERR_ERRNO with
// ECONNREFUSED gives "брокер не принимает соединения", whatever refused and lastError say.
QString failure(int code, int error, int refused, const QString& lastError)
{
    switch (code) {
    case MOSQ_ERR_CONN_REFUSED:
        return refusal(refused);
    case MOSQ_ERR_ERRNO:
        return systemError(error);
    // Both codes share one path, since the logged error tells more than the difference between
    // them.
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE:
        // A wrong authority and a certificate for another name read the same. OpenSSL's own
        // words are kept for the rest: they name what a search finds.
        if (lastError.contains(QStringLiteral("certificate verify failed")))
            return translated(QT_TRANSLATE_NOOP(
                "MqttReasons", "ошибка TLS: сертификат брокера не прошёл проверку"));
        // find() is not tested here because both TLS codes have a row in the table; removing
        // either row would pass a null pointer on.
        return lastError.isEmpty()
                   ? translated(find(kLibraryReasons, code))
                   : translated(QT_TRANSLATE_NOOP("MqttReasons", "ошибка TLS: %1")).arg(lastError);
    }
    if (const char* text = find(kLibraryReasons, code))
        return translated(text);
    // Reached by a code with no row: 99 reads as "ошибка MQTT 99".
    return translated(QT_TRANSLATE_NOOP("MqttReasons", "ошибка MQTT %1")).arg(code);
}

// The numbers are those of the CONNACK packet, not MOSQ_ERR_ values, so they are matched here and
// not through find(). Any number outside 1 to 5, zero included, falls through to the text that
// shows it.
QString refusal(int code)
{
    switch (code) {
    case 1:
        return translated(QT_TRANSLATE_NOOP("MqttReasons", "брокер не поддерживает MQTT 3.1.1"));
    case 2:
        return translated(
            QT_TRANSLATE_NOOP("MqttReasons", "брокер не принял идентификатор клиента"));
    case 3:
        return translated(QT_TRANSLATE_NOOP("MqttReasons", "брокер недоступен"));
    case 4:
        return translated(QT_TRANSLATE_NOOP("MqttReasons", "неверное имя пользователя или пароль"));
    // The text names the login as well, because a broker may answer 5 rather than 4 to a wrong
    // name or password.
    case 5:
        return translated(QT_TRANSLATE_NOOP(
            "MqttReasons", "нет доступа: брокер не принял имя пользователя или пароль"));
    }
    // The number is filled in after translation, so the translated text has to keep its %1; code 6
    // ends in "код 6".
    return translated(QT_TRANSLATE_NOOP("MqttReasons", "брокер отказал в соединении, код %1"))
        .arg(code);
}

// Takes the errno as an argument instead of reading the global one, which any call made in between
// may have overwritten. Several errno values share a text where the user could do nothing
// different about them, such as EMFILE and ENFILE.
QString systemError(int error)
{
    if (const char* text = find(kSystemReasons, error))
        return translated(text);
    // An errno outside the table still leaves its number to search by.
    return translated(QT_TRANSLATE_NOOP("MqttReasons", "системная ошибка %1")).arg(error);
}

} // namespace MqttReasons
