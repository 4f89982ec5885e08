/*
 * Pins down the wording that MqttReasons::failure gives for a failed connection. It takes the
 * library's result code, the system's errno, the broker's refusal code and the last log line, and
 * these tests vary one of them at a time. A sweep over the code range checks only the language,
 * while a table and the TLS cases compare exact texts.
 */
#include "mqtt/MqttReasons.h"

#include <QRegularExpression>
#include <QTest>

#include <mosquitto.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// A text a Russian user can read: Cyrillic, and no word of the library's English.
bool russian(const QString& text)
{
    // ё and Ё are listed separately because they lie outside the ranges а-я and А-Я in Unicode.
    static const QRegularExpression cyrillic(u"[а-яА-ЯёЁ]"_s);
    // Whole words only, so names such as TLS or MQTT may stand in a Russian text.
    static const QRegularExpression english(u"\\b(error|the|not|no|connection|invalid)\\b"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return cyrillic.match(text).hasMatch() && !english.match(text).hasMatch();
}

} // namespace

class TestMqttReasons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every code of the library, and one it may gain later, reads in Russian, never in the
    // library's own English.
    void everyLibraryCodeHasRussianWords()
    {
        // The range starts below zero and so passes through MOSQ_ERR_SUCCESS, which is no failure
        // and is skipped. The + 1 tries a number just past the last named code.
        for (int code = MOSQ_ERR_AUTH_CONTINUE; code <= MOSQ_ERR_ALREADY_EXISTS + 1; ++code) {
            if (code == MOSQ_ERR_SUCCESS)
                continue;
            // ECONNRESET and 5 both have texts of their own, see the rows "reset" and "bad login"
            // below.
            const QString reason = MqttReasons::failure(code, ECONNRESET, 5, {});
            QVERIFY2(russian(reason), qPrintable(QString::number(code) + u": "_s + reason));
            QVERIFY(reason != QString::fromUtf8(mosquitto_strerror(code)));
        }
    }

    void theSystemsAndTheBrokersCodesToo_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("reason");

        // The enum is cast to int because QTest insists that each value has exactly its column's
        // type.
        QTest::newRow("refused") << int(MOSQ_ERR_ERRNO) << ECONNREFUSED << 0
                                 << u"брокер не принимает соединения"_s;
        QTest::newRow("reset") << int(MOSQ_ERR_ERRNO) << ECONNRESET << 0
                               << u"брокер разорвал соединение"_s;
        QTest::newRow("timed out")
            << int(MOSQ_ERR_ERRNO) << ETIMEDOUT << 0 << u"брокер не ответил вовремя"_s;
        // The number is put in from EDOM itself, so the expected text follows the platform's
        // value.
        QTest::newRow("an errno without words")
            << int(MOSQ_ERR_ERRNO) << EDOM << 0 << u"системная ошибка %1"_s.arg(EDOM);
        QTest::newRow("bad login")
            << int(MOSQ_ERR_CONN_REFUSED) << 0 << 5
            << u"нет доступа: брокер не принял имя пользователя или пароль"_s;
        QTest::newRow("an unknown refusal")
            << int(MOSQ_ERR_CONN_REFUSED) << 0 << 77 << u"брокер отказал в соединении, код 77"_s;
        QTest::newRow("lost") << int(MOSQ_ERR_CONN_LOST) << 0 << 0 << u"соединение разорвано"_s;
        QTest::newRow("keep-alive") << int(MOSQ_ERR_KEEPALIVE) << 0 << 0 << u"брокер не отвечает"_s;
        QTest::newRow("a protocol fault")
            << int(MOSQ_ERR_PROTOCOL) << 0 << 0 << u"брокер нарушил протокол MQTT"_s;
        // The fallback keeps the number, so that an unnamed code can still be looked up.
        QTest::newRow("a code to come") << 99 << 0 << 0 << u"ошибка MQTT 99"_s;
    }

    void theSystemsAndTheBrokersCodesToo()
    {
        QFETCH(int, code);
        QFETCH(int, error);
        QFETCH(int, refusal);
        QFETCH(QString, reason);
        QCOMPARE(MqttReasons::failure(code, error, refusal, {}), reason);
    }

    // OpenSSL's words stay for what a search finds; a failed check reads in Russian.
    void tlsKeepsWhatOnlyItsLogTells()
    {
        QCOMPARE(MqttReasons::failure(MOSQ_ERR_TLS, 0, 0,
                                      u"OpenSSL Error[0]: error:0A000086:SSL routines::certificate "
                                      "verify failed"_s),
                 u"ошибка TLS: сертификат брокера не прошёл проверку"_s);
        // Without a log line only the general text is left.
        QCOMPARE(MqttReasons::failure(MOSQ_ERR_TLS, 0, 0, {}), u"ошибка TLS"_s);
    }
};

QTEST_GUILESS_MAIN(TestMqttReasons)
#include "tst_mqttreasons.moc"
