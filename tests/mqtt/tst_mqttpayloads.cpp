/*
 * Checks the JSON and the message lists that the MqttPayloads functions build, with no broker and
 * no network: a test passes in readings, flags, topics or settings and compares the result with
 * literals. A slot ending in _data fills a table, and Qt Test then calls the slot of the same name
 * once per row. initTestCase() sets the time zone first, because one row is built from a local
 * time. Payloads are read back through parsed(), which turns malformed text into an empty object,
 * so a broken payload shows up as a failed comparison of keys or counts.
 */
#include "mqtt/MqttPayloads.h"

#include "intake/Outputs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <optional>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty object for broken JSON, for an array and for "{}" alike. A test that expects
// empty values therefore has to check that the object is not empty, or count its keys, before it
// trusts them.
QJsonObject parsed(const QByteArray& payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

// Has a fixed offset, not local time, so its text is "2026-12-24T22:58:05+03:00" whatever zone the
// machine or initTestCase() sets.
const QDateTime kEvening(QDate(2026, 12, 24), QTime(22, 58, 5), Qt::OffsetFromUTC, 3 * 3600);

} // namespace

// Has no fields: a slot builds its own settings and messages, so a single slot can be run alone
// from the command line. Only the time zone set by initTestCase() is shared.
class TestMqttPayloads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, ahead of the first _data slot, so the zone is in force when the
    // "local" row of timeCarriesItsOffset_data() is made.
    void initTestCase()
    {
        // A local time below is Moscow's, three hours east all year.
        qputenv("TZ", "MSK-3");
        // Makes the C library read TZ again after the change. The sign in a POSIX zone counts
        // westward, so "MSK-3" means UTC+03:00, and with no second zone name there is no summer
        // time.
        tzset();
    }

    // Readings carry temperatures in tenths of a degree and the outputs as eight characters, where
    // an output that is on shows its own digit and one that is off an underscore. The t1, t2, t3
    // and humidity columns hold the exact text expected in the JSON, hence QByteArray and not a
    // number.
    void stateTellsThePacketAsThePanelsShowIt_data()
    {
        // The values streamed into a row must follow this order and these types. Qt Test checks
        // that at run time, not when compiling.
        QTest::addColumn<Readings>("readings");
        QTest::addColumn<QByteArray>("t1");
        QTest::addColumn<QByteArray>("t2");
        QTest::addColumn<QByteArray>("t3");
        QTest::addColumn<QByteArray>("humidity");
        QTest::addColumn<QList<bool>>("outputs");

        // 375 becomes 37.5, 368 becomes 36.8 and 296 becomes 29.6. "_2__5___" has digits in the
        // second and fifth places, so the list is true at indexes 1 and 4.
        QTest::newRow("a usual packet")
            << Readings{QStringLiteral("_2__5___"), 375, 368, 296, 54} << QByteArray("37.5")
            << QByteArray("36.8") << QByteArray("29.6") << QByteArray("54")
            << QList<bool>{false, true, false, false, true, false, false, false};
        // A whole number of degrees has no ".0": 370 is written 37 and 0 is written 0, while 5
        // keeps its leading zero as 0.5. Humidity -1 stands for no value and becomes JSON null,
        // not -1.
        QTest::newRow("whole degrees, humidity outside the table")
            << Readings{QStringLiteral("________"), 370, 0, 5, -1} << QByteArray("37")
            << QByteArray("0") << QByteArray("0.5") << QByteArray("null") << QList<bool>(8, false);
        // -5 must give -0.5: dividing by ten as integers yields 0 and would lose the sign. -123
        // gives -12.3, and 999 the widest positive text here, 99.9.
        QTest::newRow("below zero, every output on")
            << Readings{QStringLiteral("12345678"), -5, -123, 999, 100} << QByteArray("-0.5")
            << QByteArray("-12.3") << QByteArray("99.9") << QByteArray("100")
            << QList<bool>(8, true);
    }

    // Looks at the raw text first and at the parsed object second, since parsing hides how a
    // number was written. Flags and the error count stay at their defaults here; the flags have
    // their own test below.
    void stateTellsThePacketAsThePanelsShowIt()
    {
        QFETCH(Readings, readings);
        QFETCH(QByteArray, t1);
        QFETCH(QByteArray, t2);
        QFETCH(QByteArray, t3);
        QFETCH(QByteArray, humidity);
        QFETCH(QList<bool>, outputs);

        const QByteArray payload = MqttPayloads::state(readings, kEvening, AlarmFlags{}, 0);
        // The numbers as written, not only as read back: a comma or an exponent would pass
        // a parser's round trip yet not the panels' look.
        QVERIFY2(payload.contains("\"t1\":" + t1 + ','), payload);
        // The comma after the value ends the match: without it an expected 37 would also be found
        // in 37.5. It also means that the JSON must be compact and that another key must follow
        // this one.
        QVERIFY2(payload.contains("\"t2\":" + t2 + ','), payload);
        QVERIFY2(payload.contains("\"t3\":" + t3 + ','), payload);
        // In the row with humidity -1 this looks for the bare word null, not for a string in
        // quotes.
        QVERIFY2(payload.contains("\"humidity\":" + humidity + ','), payload);

        const QJsonObject state = parsed(payload);
        QCOMPARE(state.value(QStringLiteral("time")).toString(),
                 QStringLiteral("2026-12-24T22:58:05+03:00"));
        // "out" repeats the packet's own string unchanged, while "outputs" below gives the same
        // facts as eight booleans.
        QCOMPARE(state.value(QStringLiteral("out")).toString(), readings.outputs);
        const QJsonArray outputArray = state.value(QStringLiteral("outputs")).toArray();
        QList<bool> published;
        for (const QJsonValue& value : outputArray) {
            // toBool() returns false for a value of another type, so without this check a string
            // or a number would pass for an output that is off.
            QVERIFY(value.isBool());
            published.append(value.toBool());
        }
        // Comparing whole lists also checks the length: a ninth or a missing eighth output fails
        // here.
        QCOMPARE(published, outputs);
        QCOMPARE(state.value(QStringLiteral("checksum_errors")).toInt(), 0);
        // The nine are time, t1, t2, t3, humidity, out, outputs, alarms and checksum_errors. The
        // count catches a lost checksum_errors, which toInt() above would read as 0, and a key
        // added without a test.
        QCOMPARE(state.size(), 9);
    }

    // The rows except "new year" share one wall clock and differ in the offset, so the clock part
    // of the text must stay 03:00:12 and just the ending may change. Converting to UTC before
    // writing would fail them, the UTC row aside.
    void timeCarriesItsOffset_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        // A summer date: a zone with daylight saving could give another offset here than in
        // winter, but the one set in initTestCase() gives +03:00 in July too.
        const QDate date(2026, 7, 1);
        const QTime clock(3, 0, 12);
        // The clock of a test gives local times; a subscriber elsewhere must still read the
        // moment.
        QTest::newRow("local") << QDateTime(date, clock)
                               << QStringLiteral("2026-07-01T03:00:12+03:00");
        // UTC is written as "Z" and not as "+00:00".
        QTest::newRow("UTC") << QDateTime(date, clock, Qt::UTC)
                             << QStringLiteral("2026-07-01T03:00:12Z");
        QTest::newRow("west") << QDateTime(date, clock, Qt::OffsetFromUTC, -5 * 3600)
                              << QStringLiteral("2026-07-01T03:00:12-05:00");
        // -12600 seconds is minus three and a half hours. The sign belongs to the whole offset, so
        // it must read -03:30, neither -04:30 from rounding the hours down nor -03:-30.
        QTest::newRow("west, half hour") << QDateTime(date, clock, Qt::OffsetFromUTC, -12600)
                                         << QStringLiteral("2026-07-01T03:00:12-03:30");
        // 20700 seconds is 5 * 3600 + 2700, five hours and 45 minutes.
        QTest::newRow("east, quarter hour") << QDateTime(date, clock, Qt::OffsetFromUTC, 20700)
                                            << QStringLiteral("2026-07-01T03:00:12+05:45");
        // This moment is 23:00 on 31 December 2026 in UTC, so a date taken from the UTC side would
        // show the wrong day and year. A midnight of 0:00:00 must also keep its zeros.
        QTest::newRow("new year") << QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::OffsetFromUTC,
                                               3600)
                                  << QStringLiteral("2027-01-01T00:00:00+01:00");
    }

    void timeCarriesItsOffset()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        // Default readings and flags will do, since just the time is read back.
        const QJsonObject state = parsed(MqttPayloads::state(Readings{}, time, AlarmFlags{}, 0));
        QCOMPARE(state.value(QStringLiteral("time")).toString(), expected);
    }

    // A row sets one flag at most, so two names exchanged in the payload fail in the rows of both.
    // The braces fill AlarmFlags by position: t1, t2, humidity, no data.
    void alarmsGoUnderTheirOwnNames_data()
    {
        QTest::addColumn<AlarmFlags>("flags");
        QTest::addColumn<QList<bool>>("expected"); // t1, t2, humidity, no_data

        QTest::newRow("none") << AlarmFlags{} << QList<bool>{false, false, false, false};
        QTest::newRow("t1") << AlarmFlags{true, false, false, false}
                            << QList<bool>{true, false, false, false};
        QTest::newRow("t2") << AlarmFlags{false, true, false, false}
                            << QList<bool>{false, true, false, false};
        QTest::newRow("humidity") << AlarmFlags{false, false, true, false}
                                  << QList<bool>{false, false, true, false};
        QTest::newRow("no data") << AlarmFlags{false, false, false, true}
                                 << QList<bool>{false, false, false, true};
    }

    // Builds the alarms twice, once as the payload of their own topic and once inside the state,
    // and requires both to be the same object, so that a reader of either topic sees the same
    // names and values.
    void alarmsGoUnderTheirOwnNames()
    {
        QFETCH(AlarmFlags, flags);
        QFETCH(QList<bool>, expected);
        // In the order of the "expected" column: index i below picks both the name and its value.
        const QStringList names = {QStringLiteral("t1"), QStringLiteral("t2"),
                                   QStringLiteral("humidity"), QStringLiteral("no_data")};
        const QJsonObject alarms = parsed(MqttPayloads::alarms(flags));
        const QJsonObject inState = parsed(MqttPayloads::state(Readings{}, kEvening, flags, 0))
                                        .value(QStringLiteral("alarms"))
                                        .toObject();
        // With the four names looked up below, a count of four leaves no room for an extra key.
        QCOMPARE(alarms.size(), 4);
        QCOMPARE(inState, alarms);
        for (qsizetype i = 0; i < names.size(); ++i) {
            // A missing key would read as false through toBool() and pass wherever the flag is
            // off.
            QVERIFY(alarms.value(names[i]).isBool());
            QCOMPARE(alarms.value(names[i]).toBool(), expected[i]);
        }
    }

    // The readable part keeps Latin letters, digits, "_" and "-". Other characters turn into
    // underscores inside the name and vanish at its ends, so "farm/hatcher 1.a" gives
    // "farm_hatcher_1_a".
    void nodeIsReadableAndUniquePerTopic_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("readable"); // before "_" and the hash; empty: the hash alone

        QTest::newRow("plain") << QStringLiteral("incubator") << QStringLiteral("incubator");
        QTest::newRow("kept") << QStringLiteral("Setter_2-b") << QStringLiteral("Setter_2-b");
        QTest::newRow("levels and blanks")
            << QStringLiteral("farm/hatcher 1.a") << QStringLiteral("farm_hatcher_1_a");
        // No character of this topic is kept, so the node is the eight hash digits alone, with no
        // underscore before them.
        QTest::newRow("cyrillic") << QStringLiteral("выводной") << QString();
        // What stands ahead of the 2 is dropped and leaves no leading underscores: the node is
        // "2_" and the hash.
        QTest::newRow("cyrillic with a number")
            << QStringLiteral("ферма/выводной 2") << QStringLiteral("2");
        QTest::newRow("ends in what is not kept")
            << QStringLiteral("/incubator/") << QStringLiteral("incubator");
    }

    // Does not work out the hash itself. It takes the last eight characters as the hash, checks
    // that they are lowercase hex digits, and then requires the rest to be the readable part and a
    // joining underscore.
    void nodeIsReadableAndUniquePerTopic()
    {
        QFETCH(QString, topic);
        QFETCH(QString, readable);
        const QString node = MqttPayloads::node(topic);
        // These are the characters Home Assistant accepts in the node part of a discovery topic.
        // The pattern is static so that it is built once for the whole table.
        static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]+$"));
        QVERIFY2(allowed.match(node).hasMatch(), qPrintable(node));
        const QString hash = node.right(8);
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")).match(hash).hasMatch(),
                 qPrintable(node));
        QCOMPARE(node, readable.isEmpty() ? hash : readable + u'_' + hash);
        // Stable: the same topic gives the same node in every run.
        QCOMPARE(MqttPayloads::node(topic), node);
    }

    // What the earlier versions made of a topic: two Cyrillic topics of one length became one.
    void topicsThatSharedANodeNoLongerDo()
    {
        // Both words have eight Cyrillic letters, and the earlier naming put one underscore in
        // place of a letter, so both came out as eight underscores.
        const QString setter = QStringLiteral("выводной");
        const QString hatcher = QStringLiteral("закладка");
        QCOMPARE(MqttPayloads::earlierNode(setter), QStringLiteral("________"));
        QCOMPARE(MqttPayloads::earlierNode(hatcher), MqttPayloads::earlierNode(setter));
        QVERIFY(MqttPayloads::node(setter) != MqttPayloads::node(hatcher));

        // The topic is set anew in the loop below, so one settings object serves both topics.
        MqttSettings settings;
        QSet<QString> uniqueIds;
        QSet<QByteArray> topics;
        int configs = 0;
        for (const QString& topic : {setter, hatcher}) {
            settings.topic = topic;
            for (const MqttMessage& message : MqttPayloads::discovery(settings, topic)) {
                // With commands off, the button's config is sent empty to remove it. It has no
                // unique_id to collect, so it is left out of the count as well.
                if (message.payload.isEmpty())
                    continue;
                ++configs;
                topics.insert(message.topic);
                uniqueIds.insert(parsed(message.payload).value(u"unique_id").toString());
            }
        }
        // A set keeps one of several equal values, so a size equal to the count means that no id
        // is shared, within one topic or between the two.
        QCOMPARE(uniqueIds.size(), configs);
        QCOMPARE(topics.size(), configs);
    }

    // Every config, key by key, against what Home Assistant documents: the keys a config may
    // have, and the values a key may take.
    void everyConfigKeepsToHomeAssistantsSchema()
    {
        // The page each component's keys are documented on.
        const QHash<QString, QPair<QString, QStringList>> documentedKeys{
            {u"sensor"_s,
             {u"https://www.home-assistant.io/integrations/sensor.mqtt/"_s,
              {u"availability"_s, u"availability_mode"_s, u"device"_s, u"device_class"_s,
               u"entity_category"_s, u"name"_s, u"origin"_s, u"state_class"_s, u"state_topic"_s,
               u"unique_id"_s, u"unit_of_measurement"_s, u"value_template"_s}}},
            {u"binary_sensor"_s,
             {u"https://www.home-assistant.io/integrations/binary_sensor.mqtt/"_s,
              {u"availability"_s, u"availability_mode"_s, u"device"_s, u"device_class"_s,
               u"entity_category"_s, u"name"_s, u"origin"_s, u"payload_off"_s, u"payload_on"_s,
               u"state_topic"_s, u"unique_id"_s, u"value_template"_s}}},
            {u"button"_s,
             {u"https://www.home-assistant.io/integrations/button.mqtt/"_s,
              {u"availability"_s, u"availability_mode"_s, u"command_topic"_s, u"device"_s,
               u"device_class"_s, u"entity_category"_s, u"name"_s, u"origin"_s, u"payload_press"_s,
               u"unique_id"_s}}},
        };
        // https://www.home-assistant.io/integrations/mqtt/ ("Discovery messages"): the device
        // and origin blocks; an availability entry as the component pages give it.
        const QStringList deviceKeys{u"identifiers"_s, u"model"_s, u"name"_s, u"sw_version"_s};
        // Written in alphabetical order, as QJsonObject::keys() returns them: the lists for
        // device, origin and availability are compared as equal below, so a key too many, one too
        // few or a wrong order here fails.
        const QStringList originKeys{u"name"_s, u"support_url"_s, u"sw_version"_s};
        const QStringList availabilityKeys{u"payload_available"_s, u"payload_not_available"_s,
                                           u"topic"_s};
        // The values a key may take, and the page that lists them.
        const QHash<QString, QPair<QString, QStringList>> documentedValues{
            // https://www.home-assistant.io/integrations/sensor.mqtt/
            {u"availability_mode"_s, {u"sensor.mqtt"_s, {u"all"_s, u"any"_s, u"latest"_s}}},
            // https://developers.home-assistant.io/docs/core/entity/#generic-properties
            {u"entity_category"_s, {u"entity"_s, {u"config"_s, u"diagnostic"_s}}},
            // https://developers.home-assistant.io/docs/core/entity/sensor/#available-state-classes
            {u"state_class"_s,
             {u"entity/sensor"_s, {u"measurement"_s, u"total"_s, u"total_increasing"_s}}},
        };
        // https://www.home-assistant.io/integrations/sensor/#device-class and
        // https://www.home-assistant.io/integrations/binary_sensor/#device-class (those used).
        const QHash<QString, QStringList> documentedClasses{
            {u"sensor"_s, {u"humidity"_s, u"temperature"_s, u"timestamp"_s}},
            {u"binary_sensor"_s,
             {u"connectivity"_s, u"heat"_s, u"moisture"_s, u"moving"_s, u"problem"_s, u"safety"_s}},
        };
        // https://developers.home-assistant.io/docs/core/entity/sensor/#available-device-classes:
        // the units each class takes.
        const QHash<QString, QStringList> documentedUnits{
            {u"temperature"_s, {u"°C"_s, u"°F"_s, u"K"_s}},
            {u"humidity"_s, {u"%"_s}},
        };

        MqttSettings settings;
        // Without this the button's payload would be empty and its config could not be checked.
        settings.commands = true;
        const QList<MqttMessage> messages =
            MqttPayloads::discovery(settings, QStringLiteral("Инкубатор"));
        // Twenty is four readings, eight outputs, four alarms and the link, two diagnostic sensors
        // and the button.
        QCOMPARE(messages.size(), 20);
        for (const MqttMessage& message : messages) {
            // A config topic reads prefix/component/node/object/config, for example
            // homeassistant/sensor/NODE/t1/config. Five parts hold as long as neither the prefix
            // nor the node contains a slash.
            const QStringList parts = QString::fromUtf8(message.topic).split(u'/');
            QCOMPARE(parts.size(), 5);
            const QString component = parts[1];
            QVERIFY2(documentedKeys.contains(component), message.topic);
            // On a const QHash the operator returns a copy and not a reference. Binding it to a
            // const reference keeps that copy alive to the end of the loop's body.
            const auto& [page, keys] = documentedKeys[component];
            const QJsonObject config = parsed(message.payload);
            // Checks one direction only: a key present must be documented, but a documented key
            // may be absent.
            for (const QString& key : config.keys())
                QVERIFY2(keys.contains(key), qPrintable(QString::fromUtf8(message.topic) +
                                                        u" has "_s + key + u", not on "_s + page));
            for (auto value = config.begin(); value != config.end(); ++value) {
                // Free values such as names and topics have no list to be checked against and are
                // passed over.
                if (!documentedValues.contains(value.key()))
                    continue;
                QVERIFY2(documentedValues[value.key()].second.contains(value->toString()),
                         qPrintable(QString::fromUtf8(message.topic) + u": "_s + value.key() +
                                    u' ' + value->toString()));
            }
            // The class is optional: the sound alarm output and the checksum error count have
            // none.
            if (config.contains(u"device_class"))
                QVERIFY2(documentedClasses[component].contains(config[u"device_class"].toString()),
                         message.topic);
            // For a class that has no entry among the units, such as timestamp, the lookup gives
            // an empty list, so a unit there fails.
            if (config.contains(u"unit_of_measurement"))
                QVERIFY2(documentedUnits[config[u"device_class"].toString()].contains(
                             config[u"unit_of_measurement"].toString()),
                         message.topic);
            QCOMPARE(config[u"device"].toObject().keys(), deviceKeys);
            QCOMPARE(config[u"origin"].toObject().keys(), originKeys);
            for (const QJsonValue& entry : config[u"availability"].toArray())
                QCOMPARE(entry.toObject().keys(), availabilityKeys);
        }
    }

    // Uses a topic, a prefix and a name other than the defaults and requires the messages to agree
    // on one device block, which is what lets Home Assistant show the entities under a single
    // device.
    void discoveryDescribesOneDevice()
    {
        MqttSettings settings;
        // The slash and the blank make the topic differ from its node, so a config topic built
        // from the raw topic would not match the expected ones.
        settings.topic = QStringLiteral("farm/hatcher 1");
        settings.discoveryPrefix = QStringLiteral("ha");
        settings.commands = true;
        const QList<MqttMessage> messages =
            MqttPayloads::discovery(settings, QStringLiteral("Выводной"));
        const QString node = MqttPayloads::node(settings.topic);

        QStringList topics;
        QSet<QString> uniqueIds;
        QJsonObject firstDevice;
        for (const MqttMessage& message : messages) {
            topics.append(QString::fromUtf8(message.topic));
            // Retained, so that a Home Assistant started later still finds the configs on the
            // broker.
            QVERIFY(message.retain);
            QCOMPARE(message.qos, 1);
            const QJsonObject config = parsed(message.payload);
            QVERIFY2(!config.isEmpty(), message.payload);
            uniqueIds.insert(config.value(QStringLiteral("unique_id")).toString());
            const QJsonObject device = config.value(QStringLiteral("device")).toObject();
            // The first message sets the device block that the following ones are compared with.
            if (firstDevice.isEmpty())
                firstDevice = device;
            QCOMPARE(device, firstDevice);
            const QJsonObject origin = config.value(QStringLiteral("origin")).toObject();
            QCOMPARE(origin.value(u"name").toString(), QStringLiteral("incubator-monitor"));
            QVERIFY(origin.value(u"support_url").toString().startsWith(u"https://"));
        }
        QCOMPARE(uniqueIds.size(), messages.size());
        QCOMPARE(firstDevice.value(QStringLiteral("name")).toString(), QStringLiteral("Выводной"));
        // Home Assistant joins entities by this identifier. It is the node, so two monitors with
        // different topics stay two devices.
        QCOMPARE(firstDevice.value(QStringLiteral("identifiers")).toArray(), QJsonArray{node});
        QVERIFY(!firstDevice.value(QStringLiteral("model")).toString().isEmpty());
        QVERIFY(!firstDevice.value(QStringLiteral("sw_version")).toString().isEmpty());

        // A list and not a set: the order in which discovery() returns its messages is part of
        // what is tested, and the loops below must follow it.
        QStringList expected;
        for (const char* object : {"t1", "t2", "t3", "humidity"})
            expected.append(u"ha/sensor/%1/%2/config"_s.arg(node, QString::fromLatin1(object)));
        // Object names count from 1, output1 to output8, while the "outputs" array in the state
        // counts from 0.
        for (int position = 1; position <= 8; ++position)
            expected.append(u"ha/binary_sensor/%1/output%2/config"_s.arg(node).arg(position));
        for (const char* object :
             {"alarm_t1", "alarm_t2", "alarm_humidity", "alarm_no_data", "link"})
            expected.append(
                u"ha/binary_sensor/%1/%2/config"_s.arg(node, QString::fromLatin1(object)));
        for (const char* object : {"last_packet", "checksum_errors"})
            expected.append(u"ha/sensor/%1/%2/config"_s.arg(node, QString::fromLatin1(object)));
        expected.append(u"ha/button/%1/reset_alarms/config"_s.arg(node));
        QCOMPARE(topics, expected);
    }

    // Each entity as a Home Assistant user reads it: where its value comes from, what it is,
    // and when it is unavailable.
    void discoveryReadsEachValueWhereThePublisherPutsIt_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stateTopic");
        QTest::addColumn<QString>("valueTemplate");
        QTest::addColumn<QString>("deviceClass");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("availability");

        const QString state = u"incubator/state"_s;
        const QString alarm = u"incubator/alarm"_s;
        // Values taken from the incubator's packets need both topics to say "online": the monitor
        // must run, and the incubator must be heard.
        const QStringList withData{u"incubator/status"_s, u"incubator/link"_s};
        // For entities that must stay readable while the incubator is silent; they depend on the
        // monitor alone.
        const QStringList monitor{u"incubator/status"_s};
        // For "outputs[1]" this gives {{ 'ON' if value_json.outputs[1] else 'OFF' }}. ON and OFF
        // are what a Home Assistant binary sensor expects by default.
        const auto onOff = [](const QString& key) {
            return u"{{ 'ON' if value_json.%1 else 'OFF' }}"_s.arg(key);
        };
        QTest::newRow("t1") << u"t1"_s << u"T1"_s << state << u"{{ value_json.t1 }}"_s
                            << u"temperature"_s << u"°C"_s << QString() << withData;
        QTest::newRow("t3") << u"t3"_s << u"T3"_s << state << u"{{ value_json.t3 }}"_s
                            << u"temperature"_s << u"°C"_s << QString() << withData;
        QTest::newRow("humidity") << u"humidity"_s << u"Влажность"_s << state
                                  << u"{{ value_json.humidity }}"_s << u"humidity"_s << u"%"_s
                                  << QString() << withData;
        // Object output1 reads outputs[0]. An empty QString in a row means that the config has no
        // such key, here neither a class, a unit nor a category.
        QTest::newRow("sound alarm output")
            << u"output1"_s << Outputs::name(Output::SoundAlarm) << state << onOff(u"outputs[0]"_s)
            << QString() << QString() << QString() << withData;
        QTest::newRow("heating") << u"output2"_s << Outputs::name(Output::Heating) << state
                                 << onOff(u"outputs[1]"_s) << u"heat"_s << QString() << QString()
                                 << withData;
        QTest::newRow("humidifier")
            << u"output4"_s << Outputs::name(Output::Humidifier) << state << onOff(u"outputs[3]"_s)
            << u"moisture"_s << QString() << QString() << withData;
        QTest::newRow("tray reverse")
            << u"output6"_s << Outputs::name(Output::TrayReverse) << state << onOff(u"outputs[5]"_s)
            << u"moving"_s << QString() << QString() << withData;
        QTest::newRow("emergency relay")
            << u"output8"_s << Outputs::name(Output::EmergencyRelay) << state
            << onOff(u"outputs[7]"_s) << u"safety"_s << QString() << QString() << withData;
        // If this depended on the link topic too, it would turn unavailable when the link says
        // "offline", just when the alarm matters.
        QTest::newRow("no data") << u"alarm_no_data"_s << u"Нет данных"_s << alarm
                                 << onOff(u"no_data"_s) << u"problem"_s << QString() << QString()
                                 << monitor;
        // Has no template, as the link topic carries a plain word and not JSON.
        QTest::newRow("link") << u"link"_s << u"Связь с инкубатором"_s << u"incubator/link"_s
                              << QString() << u"connectivity"_s << QString() << u"diagnostic"_s
                              << monitor;
        // Depends on the monitor alone, so the time of the last packet can still be read after the
        // incubator falls silent.
        QTest::newRow("last packet")
            << u"last_packet"_s << u"Последний пакет"_s << state << u"{{ value_json.time }}"_s
            << u"timestamp"_s << QString() << u"diagnostic"_s << monitor;
        QTest::newRow("checksum errors") << u"checksum_errors"_s << u"Ошибки контрольной суммы"_s
                                         << state << u"{{ value_json.checksum_errors }}"_s
                                         << QString() << QString() << u"diagnostic"_s << monitor;
    }

    // Searches the discovery messages of default settings for the row's object and compares its
    // config field by field. The expected topics start with "incubator", the default topic.
    void discoveryReadsEachValueWhereThePublisherPutsIt()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        QFETCH(QString, stateTopic);
        QFETCH(QString, valueTemplate);
        QFETCH(QString, deviceClass);
        QFETCH(QString, unit);
        QFETCH(QString, category);
        QFETCH(QStringList, availability);

        QJsonObject config;
        for (const MqttMessage& message :
             MqttPayloads::discovery(MqttSettings{}, QStringLiteral("Инкубатор"))) {
            // The slash before the object name keeps "t1" from also matching the topic of
            // "alarm_t1".
            if (message.topic.endsWith('/' + object.toLatin1() + "/config"))
                config = parsed(message.payload);
        }
        // If no topic matched, the config would be empty, and the fields a row expects to be empty
        // would seem right.
        QVERIFY(!config.isEmpty());
        QCOMPARE(config.value(u"name").toString(), name);
        QCOMPARE(config.value(u"state_topic").toString(), stateTopic);
        QCOMPARE(config.value(u"value_template").toString(), valueTemplate);
        // toString() gives an empty string for an absent key, which equals the QString() in the
        // rows without a class; unit, category and template work the same way.
        QCOMPARE(config.value(u"device_class").toString(), deviceClass);
        QCOMPARE(config.value(u"unit_of_measurement").toString(), unit);
        QCOMPARE(config.value(u"entity_category").toString(), category);
        QStringList topics;
        for (const QJsonValue& entry : config.value(u"availability").toArray()) {
            QCOMPARE(entry[u"payload_available"].toString(), u"online"_s);
            QCOMPARE(entry[u"payload_not_available"].toString(), u"offline"_s);
            topics.append(entry[u"topic"].toString());
        }
        // Compared as a list, so the monitor's status topic has to come before the link.
        QCOMPARE(topics, availability);
        // With "all", one "offline" among the topics is enough to make the entity unavailable.
        QCOMPARE(config.value(u"availability_mode").toString(), u"all"_s);
    }

    // Without Commands the button's config is the empty payload that removes it.
    void theButtonOnlyWithCommands()
    {
        MqttSettings settings;
        const QByteArray buttonTopic = "homeassistant/button/" +
                                       MqttPayloads::node(settings.topic).toLatin1() +
                                       "/reset_alarms/config";
        // Builds the discovery messages anew at each call and captures the settings by reference,
        // so the switch turned on below takes effect. Returns nothing if the button's topic is not
        // among them.
        const auto button = [&] {
            for (const MqttMessage& message : MqttPayloads::discovery(settings, u"И"_s)) {
                if (message.topic == buttonTopic)
                    return std::optional<MqttMessage>(message);
            }
            return std::optional<MqttMessage>();
        };
        // The message must exist even with commands off, as a missing one would leave an earlier
        // button on the broker.
        QVERIFY(button());
        QVERIFY(button()->payload.isEmpty());
        // In MQTT an empty payload deletes the stored message only if it is sent with the retain
        // flag.
        QVERIFY(button()->retain);
        settings.commands = true;
        const QJsonObject config = parsed(button()->payload);
        QCOMPARE(config.value(u"name").toString(), u"Сброс тревоги"_s);
        QCOMPARE(config.value(u"command_topic").toString(), u"incubator/command"_s);
        QCOMPARE(config.value(u"payload_press").toString(),
                 QString::fromLatin1(MqttPayloads::kResetAlarms));
    }

    // A retired node: every config it can have had, and the topic's retained messages.
    void retiredRemovesEverythingTheNodeLeft()
    {
        // Compares the topics that discovery() fills with those that retired() clears, as two
        // sets, so the order does not matter here.
        MqttSettings settings;
        settings.commands = true;
        QSet<QByteArray> configs;
        for (const MqttMessage& message : MqttPayloads::discovery(settings, u"И"_s))
            configs.insert(message.topic);
        const QString node = MqttPayloads::node(settings.topic);

        QSet<QByteArray> removed;
        for (const MqttMessage& message :
             MqttPayloads::retired(settings.topic, node, settings.discoveryPrefix)) {
            QVERIFY(message.payload.isEmpty());
            QVERIFY(message.retain);
            removed.insert(message.topic);
        }
        // Beyond the configs exactly four topics may be cleared. "incubator/event" is not among
        // them, since events are not retained.
        QCOMPARE(removed - configs, (QSet<QByteArray>{"incubator/state", "incubator/alarm",
                                                      "incubator/link", "incubator/status"}));
        // The other direction: a config topic that discovery() has and retired() lacks would stay
        // on the broker for good.
        QCOMPARE(configs - removed, QSet<QByteArray>{});
        // An empty topic leaves out those four messages, and an empty prefix, checked below,
        // leaves out the configs, so either half can be retired without the other.
        QCOMPARE(MqttPayloads::retired(QString(), node, settings.discoveryPrefix).size(),
                 configs.size());
        QCOMPARE(MqttPayloads::retired(settings.topic, node, QString()).size(), 4);
    }
};

// Makes a main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp.
QTEST_GUILESS_MAIN(TestMqttPayloads)
#include "tst_mqttpayloads.moc"
