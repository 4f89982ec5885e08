/*
 * Checks the English texts of the MQTT part at three levels: the discovery configs as they are
 * built, the failure reasons as functions return them, and the signals and messages of a running
 * publisher. An InterfaceLanguage object sets the language for a scope, so what is made before it
 * is Russian and serves as the measure for what is made under it. The table-driven tests name the
 * expected words outright. The last test needs a real mosquitto and compares two runs of the
 * publisher through a subscriber.
 */
#include "base/IniFile.h"
#include "mqtt/MqttPayloads.h"
#include "mqtt/MqttPublisher.h"
#include "mqtt/MqttReasons.h"
#include "tests/mqtt/MosquittoBroker.h"
#include "tests/mqtt/MqttSubscriber.h"
#include "translations/InterfaceLanguage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <mosquitto.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

QJsonObject parsed(const QByteArray& payload)
{
    // A payload that is not a JSON object gives an empty object, so the comparisons on its values
    // fail rather than crash.
    return QJsonDocument::fromJson(payload).object();
}

bool hasCyrillic(const QString& text)
{
    // The range is the Unicode block Cyrillic, U+0400 to U+04FF; one letter from it is enough for
    // a match.
    static const QRegularExpression cyrillic(u"[\u0400-\u04FF]"_s);
    return cyrillic.match(text).hasMatch();
}

// The configs by topic, with the commands' button among them.
QMap<QByteArray, QJsonObject> configs()
{
    MqttSettings settings;
    settings.commands = true;
    QMap<QByteArray, QJsonObject> byTopic;
    // The texts are made during this call, so the language in force now decides them. Two configs
    // with the same topic would fall into one entry, and the count of 20 in the tests would then
    // not be reached.
    for (const MqttMessage& message : MqttPayloads::discovery(settings, u"Incubator"_s))
        byTopic.insert(message.topic, parsed(message.payload));
    return byTopic;
}

// What of a config a person reads: the entity's name and the device's model.
QJsonObject withoutNames(QJsonObject config)
{
    config.remove(u"name"_s);
    // value() returns a copy of the nested object, so the changed device has to be put back below.
    QJsonObject device = config.value(u"device").toObject();
    device.remove(u"model"_s);
    config.insert(u"device"_s, device);
    return config;
}

// A port that nothing listens on.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // Read before close(), after which the server no longer reports a port.
    const int port = server.serverPort();
    server.close();
    return port;
}

} // namespace

// With the English interface, as the program installs it before it publishes anything: what
// Home Assistant and the status line show is English, and what a subscriber parses is as in
// Russian.
class TestMqttEnglish : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entityNamesInEnglish_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");

        // One row for each config that discovery gives with commands switched on, 20 in all. A new
        // entity needs a row here and a new count in the tests that expect 20.
        const QList<std::pair<const char*, const char*>> names{
            {"t1", "T1"},
            {"t2", "T2"},
            {"t3", "T3"},
            {"humidity", "Humidity"},
            {"output1", "Sound alarm"},
            {"output2", "Heating"},
            {"output3", "Difference between T1 and T2"},
            {"output4", "Humidifier"},
            {"output5", "Tray movement"},
            {"output6", "Tray reverse"},
            {"output7", "Emergency cooling"},
            {"output8", "Emergency relay"},
            {"alarm_t1", "T1 alarm"},
            {"alarm_t2", "T2 alarm"},
            {"alarm_humidity", "Humidity alarm"},
            {"alarm_no_data", "No data"},
            {"link", "Link to the incubator"},
            {"last_packet", "Last packet"},
            {"checksum_errors", "Checksum errors"},
            {"reset_alarms", "Reset alarm"},
        };
        for (const auto& [object, name] : names)
            QTest::newRow(object) << QString::fromLatin1(object) << QString::fromLatin1(name);
    }

    void entityNamesInEnglish()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        // A named local, so that it lives to the end of the test: the configs must be built while
        // it exists.
        const InterfaceLanguage english(u"en"_s);
        const QMap<QByteArray, QJsonObject> all = configs();
        QCOMPARE(all.size(), 20);
        int found = 0;
        for (auto config = all.begin(); config != all.end(); ++config) {
            // The slash in front matters: "t1/config" would also end the topic of alarm_t1, while
            // "/t1/config" does not.
            if (!config.key().endsWith('/' + object.toLatin1() + "/config"))
                continue;
            ++found;
            QCOMPARE(config->value(u"name").toString(), name);
            QCOMPARE(config->value(u"device").toObject().value(u"model").toString(),
                     u"Incubator monitor"_s);
        }
        // Without this count, an object that has no config at all would pass, as the loop would
        // compare nothing.
        QCOMPARE(found, 1);
    }

    // Home Assistant keeps an entity by its unique id and its config's topic: a device
    // published in Russian is the same device once the interface is English, with new names.
    void aLanguageChangesNothingButTheNames()
    {
        // Taken before the English object exists, so these are the Russian configs.
        const QMap<QByteArray, QJsonObject> russian = configs();
        const InterfaceLanguage english(u"en"_s);
        const QMap<QByteArray, QJsonObject> translated = configs();
        // QMap keeps its keys sorted, so equal lists mean the same set of topics. The lookups in
        // the loop rely on this: a missing key would give an empty object.
        QCOMPARE(translated.keys(), russian.keys());
        for (auto config = russian.begin(); config != russian.end(); ++config) {
            const QJsonObject& other = translated[config.key()];
            // Everything but the two texts for people has to be equal, ids and topics included.
            QCOMPARE(withoutNames(other), withoutNames(*config));
            QVERIFY2(!hasCyrillic(other.value(u"name").toString()),
                     qPrintable(other.value(u"name").toString()));
        }
        // The machine's parts themselves, as a subscriber reads them.
        const QJsonObject link =
            translated.value("homeassistant/binary_sensor/" +
                             MqttPayloads::node(u"incubator"_s).toLatin1() + "/link/config");
        // The comparison above shows only that both languages agree; these literals also fix the
        // values themselves.
        QCOMPARE(link.value(u"payload_on").toString(), u"online"_s);
        QCOMPARE(link.value(u"payload_off").toString(), u"offline"_s);
        QCOMPARE(link.value(u"unique_id").toString(),
                 MqttPayloads::node(u"incubator"_s) + u"_link"_s);
    }

    void reasonsInEnglish_data()
    {
        // The columns are the arguments of MqttReasons::failure() in order, then its answer. Each
        // row fills in only the argument that goes with its code: an errno, the broker's refusal
        // code or the TLS error text.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<QString>("reason");

        QTest::newRow("refused") << int(MOSQ_ERR_ERRNO) << ECONNREFUSED << 0 << QString()
                                 << u"the broker does not accept connections"_s;
        // The expected text is built from EDOM itself, so the row does not depend on the
        // platform's number for it.
        QTest::newRow("an errno without words")
            << int(MOSQ_ERR_ERRNO) << EDOM << 0 << QString() << u"system failure %1"_s.arg(EDOM);
        // In MQTT 3.1.1 the CONNACK return code 5 means "not authorized".
        QTest::newRow("bad login")
            << int(MOSQ_ERR_CONN_REFUSED) << 0 << 5 << QString()
            << u"not authorised: the broker did not accept the user name or password"_s;
        // A refusal code without words of its own is shown as its number, so that the user still
        // has something to go by.
        QTest::newRow("an unknown refusal") << int(MOSQ_ERR_CONN_REFUSED) << 0 << 77 << QString()
                                            << u"the broker refused the connection, code 77"_s;
        QTest::newRow("lost") << int(MOSQ_ERR_CONN_LOST) << 0 << 0 << QString()
                              << u"connection lost"_s;
        QTest::newRow("a code to come") << 99 << 0 << 0 << QString() << u"MQTT failure 99"_s;
        // The library's code is the same as in the next row; only the words "certificate verify
        // failed" in the error text lead to the program's own sentence.
        QTest::newRow("a certificate not trusted")
            << int(MOSQ_ERR_TLS) << 0 << 0
            << u"OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed"_s
            << u"TLS failure: the broker's certificate failed the check"_s;
        // OpenSSL's words stay: they name what a search finds.
        QTest::newRow("another TLS failure")
            << int(MOSQ_ERR_TLS) << 0 << 0 << u"OpenSSL Error[0]: unsupported protocol"_s
            << u"TLS failure: OpenSSL Error[0]: unsupported protocol"_s;
    }

    void reasonsInEnglish()
    {
        QFETCH(int, code);
        QFETCH(int, error);
        QFETCH(int, refusal);
        QFETCH(QString, lastError);
        QFETCH(QString, reason);
        const InterfaceLanguage english(u"en"_s);
        QCOMPARE(MqttReasons::failure(code, error, refusal, lastError), reason);
    }

    // Every code of the library in the program's own English, none in the library's.
    void everyLibraryCodeHasEnglishWordsOfItsOwn()
    {
        const InterfaceLanguage english(u"en"_s);
        // The library's codes begin below zero, so the loop passes through success, which is no
        // failure and is skipped. The + 1 takes in one value past ALREADY_EXISTS, to try the
        // fallback as well.
        for (int code = MOSQ_ERR_AUTH_CONTINUE; code <= MOSQ_ERR_ALREADY_EXISTS + 1; ++code) {
            if (code == MOSQ_ERR_SUCCESS)
                continue;
            // An errno and a refusal code are given every time, for the codes whose reason is
            // built from them.
            const QString reason = MqttReasons::failure(code, ECONNRESET, 5, {});
            // The loop has no data rows to name the failing case, so the message carries the code.
            QVERIFY2(!reason.isEmpty() && !hasCyrillic(reason),
                     qPrintable(QString::number(code) + u": "_s + reason));
            // Catches a code that falls through to the library's own text, which is English too
            // and would pass the check above.
            QVERIFY(reason != QString::fromUtf8(mosquitto_strerror(code)));
        }
    }

    // A topic the broker cannot take, as "Проверить" answers and the status line tells it.
    void topicProblemsInEnglish_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("problem");

        // Shared by the topic's row and the prefix's row, which must give the same explanation.
        const QString wildcards = u"“+” and “#” belong in subscriptions only"_s;
        QTest::newRow("plus") << u"farm/+"_s << u"homeassistant"_s
                              << u"Topic “farm/+” cannot be used: "_s + wildcards;
        // The _s literal knows its length, so the NUL stays inside the string of six characters; a
        // string made from a bare pointer would end at "farm". The message shows the NUL as a
        // question mark.
        QTest::newRow("NUL") << u"farm\0x"_s << u"homeassistant"_s
                             << u"Topic “farm?x” cannot be used: it holds a NUL character"_s;
        QTest::newRow("the broker's own")
            << u"$SYS/x"_s << u"homeassistant"_s
            << u"Topic “$SYS/x” cannot be used: topics that begin with “$” are the broker’s own"_s;
        QTest::newRow("empty") << QString() << u"homeassistant"_s << u"Topic is not set"_s;
        // 65400 lies above the program's limit of 65375 but below the 65535 bytes that an MQTT
        // string may have, so only the program's own limit can refuse it. The message quotes just
        // the beginning of the topic.
        QTest::newRow("too long") << QString(65400, u'a') << u"homeassistant"_s
                                  << u"Topic “aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…” cannot be "
                                     "used: it is longer than 65375 bytes"_s;
        // The topic is a good one here and in the next row, so the problem can come only from the
        // prefix.
        QTest::newRow("the prefix")
            << u"incubator"_s << u"home+assistant"_s
            << u"Discovery prefix “home+assistant” cannot be used: "_s + wildcards;
        QTest::newRow("an empty prefix")
            << u"incubator"_s << QString() << u"Discovery prefix is not set"_s;
    }

    void topicProblemsInEnglish()
    {
        QFETCH(QString, topic);
        QFETCH(QString, prefix);
        QFETCH(QString, problem);
        const InterfaceLanguage english(u"en"_s);
        MqttSettings settings;
        settings.host = u"127.0.0.1"_s;
        // With nothing listening there, an attempt to connect could only give a different message
        // from the one expected.
        settings.port = closedPort();
        settings.topic = topic;
        settings.discoveryPrefix = prefix;

        MqttPublisher publisher;
        // The spy has to exist before check(), which answers within the call.
        QSignalSpy answered(&publisher, &MqttPublisher::checkAnswered);
        publisher.check(settings);
        // Compared at once, without waiting: a bad topic is found before any connection is tried.
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered[0][0].toString(), problem);

        QSignalSpy noticed(&publisher, &MqttPublisher::failureNoticed);
        publisher.setSettings(settings);
        publisher.start();
        QCOMPARE(noticed.size(), 1);
        // The status line's text is the same problem behind "MQTT: ", so both ways of reporting
        // are held to one wording.
        QCOMPARE(noticed[0][0].toString(), u"MQTT: "_s + problem);
    }

    void aBrokerNotReachedInEnglish()
    {
        const InterfaceLanguage english(u"en"_s);
        MqttPublisher publisher;
        QSignalSpy answered(&publisher, &MqttPublisher::checkAnswered);
        MqttSettings settings;
        // The settings have no host yet, so the answer comes within the call.
        publisher.check(settings);
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered[0][0].toString(), u"No broker address is given."_s);

        settings.host = u"127.0.0.1"_s;
        settings.port = closedPort();
        publisher.check(settings);
        // This answer needs the network and arrives through the event loop, hence the waiting
        // form. The spy keeps the first answer, so the new one is at index 1.
        QTRY_COMPARE(answered.size(), 2);
        QCOMPARE(answered[1][0].toString(),
                 u"No connection to the broker: the broker does not accept connections"_s);

        QSignalSpy noticed(&publisher, &MqttPublisher::failureNoticed);
        publisher.setSettings(settings);
        publisher.setTiming(MqttTiming{std::chrono::seconds(5), std::chrono::milliseconds(50),
                                       std::chrono::milliseconds(100)});
        publisher.start();
        // A started publisher also meets the refusal only once the event loop runs. Its text goes
        // on in lower case after "MQTT:", unlike the answer to a check.
        QTRY_COMPARE(noticed.size(), 1);
        QCOMPARE(noticed[0][0].toString(),
                 u"MQTT: no connection to the broker: the broker does not accept connections"_s);
        publisher.stopOrderly();
    }

    // A run in Russian, then one in English with the same settings file: the device's configs
    // are replaced where they are, none removed, so Home Assistant keeps its entities and
    // their history and only shows the new names.
    void aLanguageChangeBetweenRunsKeepsTheDevice()
    {
        if (MosquittoBroker::program().isEmpty())
            QSKIP("mosquitto is not installed (Debian package mosquitto)");
        // Declared before the broker and so destroyed after it: the broker has stopped by the time
        // its folder is removed.
        QTemporaryDir dir;
        MosquittoBroker broker(dir.path(), {});
        QVERIFY(broker.start());
        const QString path = dir.filePath(u"monitor.ini"_s);
        {
            // The block ends the writer's life before the publisher opens the same file.
            IniFile file(path);
            file.writeString(u"Mqtt", u"Host", u"127.0.0.1"_s);
            file.writeInteger(u"Mqtt", u"Port", broker.port());
            // Adds the reset button's config, the twentieth.
            file.writeBool(u"Mqtt", u"Commands", true);
            QVERIFY(file.writeStatus());
        }
        MqttSubscriber subscriber;
        subscriber.connectTo(broker.port());
        // The subscription must stand before the first run. A broker does not keep an empty
        // retained message, so only a client already subscribed sees a removal.
        QTRY_VERIFY(subscriber.subscribed());
        const auto configsReceived = [&] {
            QMap<QByteArray, QByteArray> last;
            // The messages are in the order they came, and insert() replaces, so the latest config
            // of each topic wins.
            for (const MqttSubscriber::Received& message : subscriber.messages()) {
                // The first run also removes what an earlier version published: empty.
                if (message.topic.startsWith("homeassistant/") && !message.payload.isEmpty())
                    last.insert(message.topic, message.payload);
            }
            return last;
        };
        const auto run = [&] {
            MqttPublisher publisher;
            // Each run reads the settings anew from the file, as a freshly started program would.
            publisher.loadSettings(IniFile(path));
            publisher.start();
            QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
            QTRY_COMPARE(configsReceived().size(), 20);
            publisher.stopOrderly();
            // Waiting for "offline" shows that the orderly stop has reached the subscriber, so
            // that the list can be read and cleared.
            QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("offline"));
        };
        run();
        const QMap<QByteArray, QByteArray> russian = configsReceived();
        // Without this, the 20 Russian configs would satisfy the second run's wait at once, and
        // its check for empty payloads would trip over the removals of the first.
        subscriber.clear();
        {
            const InterfaceLanguage english(u"en"_s);
            run();
        }
        const QMap<QByteArray, QByteArray> english = configsReceived();
        QCOMPARE(english.keys(), russian.keys());
        // An empty payload on a discovery topic is how a config is removed; after clear() the list
        // holds only the second run, which may send none on any topic.
        for (const MqttSubscriber::Received& message : subscriber.messages())
            QVERIFY2(!message.payload.isEmpty(), message.topic);
        int renamed = 0;
        for (auto config = russian.begin(); config != russian.end(); ++config) {
            const QJsonObject before = parsed(*config);
            const QJsonObject after = parsed(english[config.key()]);
            QCOMPARE(after.value(u"unique_id"), before.value(u"unique_id"));
            QCOMPARE(withoutNames(after), withoutNames(before));
            QVERIFY2(!hasCyrillic(after.value(u"name").toString()), config.key());
            // The comparison adds 1 for a name that changed and 0 for one that did not: 20 configs
            // less three leave 17.
            renamed += after.value(u"name") != before.value(u"name");
        }
        // All but T1, T2 and T3, which read the same in both.
        QCOMPARE(renamed, 17);
        QCOMPARE(parsed(english.first()).value(u"device").toObject().value(u"model").toString(),
                 u"Incubator monitor"_s);
    }
};

// Gives the tests a QCoreApplication, whose event loop the waiting checks run, without needing a
// display.
QTEST_GUILESS_MAIN(TestMqttEnglish)
#include "tst_mqttenglish.moc"
