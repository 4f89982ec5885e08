#pragma once

#include <QString>

/// The program's own words, in the interface's language, for what libmosquitto reports: its
/// own reasons are English, and its wording is not the user's.
namespace MqttReasons {

/// The reason of a failed call into the library or a lost connection: the library's code, the
/// system's errno where the code says the system failed, the broker's CONNACK code where it
/// refused the connection, and the last error the library logged (it tells a TLS failure's
/// cause only there). Every code of the library has a text of its own; a code it may gain
/// later reads as "ошибка MQTT" and its number.
QString failure(int code, int error, int refusal, const QString& lastError);

/// The reason of a CONNACK refusal, codes 1 to 5 of MQTT 3.1.1.
QString refusal(int code);

/// The system's reason for an errno a connection can meet.
QString systemError(int error);

} // namespace MqttReasons
