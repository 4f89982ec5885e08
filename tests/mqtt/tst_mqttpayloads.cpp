#include "mqtt/MqttPayloads.h"

#include "intake/Outputs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <ctime>

namespace {

QJsonObject parsed(const QByteArray& payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

const QDateTime kEvening(QDate(2026, 12, 24), QTime(22, 58, 5), Qt::OffsetFromUTC, 3 * 3600);

} // namespace

class TestMqttPayloads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A local time below is Moscow's, three hours east all year.
        qputenv("TZ", "MSK-3");
        tzset();
    }

    void stateTellsThePacketAsThePanelsShowIt_data()
    {
        QTest::addColumn<Readings>("readings");
        QTest::addColumn<QByteArray>("t1");
        QTest::addColumn<QByteArray>("t2");
        QTest::addColumn<QByteArray>("t3");
        QTest::addColumn<QByteArray>("humidity");
        QTest::addColumn<QList<bool>>("outputs");

        QTest::newRow("a usual packet")
            << Readings{QStringLiteral("_2__5___"), 375, 368, 296, 54} << QByteArray("37.5")
            << QByteArray("36.8") << QByteArray("29.6") << QByteArray("54")
            << QList<bool>{false, true, false, false, true, false, false, false};
        QTest::newRow("whole degrees, humidity outside the table")
            << Readings{QStringLiteral("________"), 370, 0, 5, -1} << QByteArray("37")
            << QByteArray("0") << QByteArray("0.5") << QByteArray("null") << QList<bool>(8, false);
        QTest::newRow("below zero, every output on")
            << Readings{QStringLiteral("12345678"), -5, -123, 999, 100} << QByteArray("-0.5")
            << QByteArray("-12.3") << QByteArray("99.9") << QByteArray("100")
            << QList<bool>(8, true);
    }

    void stateTellsThePacketAsThePanelsShowIt()
    {
        QFETCH(Readings, readings);
        QFETCH(QByteArray, t1);
        QFETCH(QByteArray, t2);
        QFETCH(QByteArray, t3);
        QFETCH(QByteArray, humidity);
        QFETCH(QList<bool>, outputs);

        const QByteArray payload = MqttPayloads::state(readings, kEvening, AlarmFlags{});
        // The numbers as written, not only as read back: a comma or an exponent would pass
        // a parser's round trip yet not the panels' look.
        QVERIFY2(payload.contains("\"t1\":" + t1 + ','), payload);
        QVERIFY2(payload.contains("\"t2\":" + t2 + ','), payload);
        QVERIFY2(payload.contains("\"t3\":" + t3 + ','), payload);
        QVERIFY2(payload.contains("\"humidity\":" + humidity + ','), payload);

        const QJsonObject state = parsed(payload);
        QCOMPARE(state.value(QStringLiteral("time")).toString(),
                 QStringLiteral("2026-12-24T22:58:05+03:00"));
        QCOMPARE(state.value(QStringLiteral("out")).toString(), readings.outputs);
        const QJsonArray outputArray = state.value(QStringLiteral("outputs")).toArray();
        QList<bool> published;
        for (const QJsonValue& value : outputArray) {
            QVERIFY(value.isBool());
            published.append(value.toBool());
        }
        QCOMPARE(published, outputs);
        QCOMPARE(state.size(), 8);
    }

    void timeCarriesItsOffset_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        const QDate date(2026, 7, 1);
        const QTime clock(3, 0, 12);
        // The clock of a test gives local times; a subscriber elsewhere must still read the
        // moment.
        QTest::newRow("local") << QDateTime(date, clock)
                               << QStringLiteral("2026-07-01T03:00:12+03:00");
        QTest::newRow("UTC") << QDateTime(date, clock, Qt::UTC)
                             << QStringLiteral("2026-07-01T03:00:12Z");
        QTest::newRow("west") << QDateTime(date, clock, Qt::OffsetFromUTC, -5 * 3600)
                              << QStringLiteral("2026-07-01T03:00:12-05:00");
        QTest::newRow("west, half hour") << QDateTime(date, clock, Qt::OffsetFromUTC, -12600)
                                         << QStringLiteral("2026-07-01T03:00:12-03:30");
        QTest::newRow("east, quarter hour") << QDateTime(date, clock, Qt::OffsetFromUTC, 20700)
                                            << QStringLiteral("2026-07-01T03:00:12+05:45");
        QTest::newRow("new year") << QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::OffsetFromUTC,
                                               3600)
                                  << QStringLiteral("2027-01-01T00:00:00+01:00");
    }

    void timeCarriesItsOffset()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        const QJsonObject state = parsed(MqttPayloads::state(Readings{}, time, AlarmFlags{}));
        QCOMPARE(state.value(QStringLiteral("time")).toString(), expected);
    }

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

    void alarmsGoUnderTheirOwnNames()
    {
        QFETCH(AlarmFlags, flags);
        QFETCH(QList<bool>, expected);
        const QStringList names = {QStringLiteral("t1"), QStringLiteral("t2"),
                                   QStringLiteral("humidity"), QStringLiteral("no_data")};
        const QJsonObject alarms = parsed(MqttPayloads::alarms(flags));
        const QJsonObject inState = parsed(MqttPayloads::state(Readings{}, kEvening, flags))
                                        .value(QStringLiteral("alarms"))
                                        .toObject();
        QCOMPARE(alarms.size(), 4);
        QCOMPARE(inState, alarms);
        for (qsizetype i = 0; i < names.size(); ++i) {
            QVERIFY(alarms.value(names[i]).isBool());
            QCOMPARE(alarms.value(names[i]).toBool(), expected[i]);
        }
    }

    void nodeKeepsOnlyWhatHomeAssistantAllows_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("node");

        QTest::newRow("plain") << QStringLiteral("incubator") << QStringLiteral("incubator");
        QTest::newRow("kept") << QStringLiteral("Setter_2-b") << QStringLiteral("Setter_2-b");
        QTest::newRow("levels and blanks")
            << QStringLiteral("farm/hatcher 1.a") << QStringLiteral("farm_hatcher_1_a");
        QTest::newRow("cyrillic") << QStringLiteral("выводной") << QStringLiteral("________");
        QTest::newRow("wildcards") << QStringLiteral("a+#") << QStringLiteral("a__");
    }

    void nodeKeepsOnlyWhatHomeAssistantAllows()
    {
        QFETCH(QString, topic);
        QFETCH(QString, node);
        QCOMPARE(MqttPayloads::node(topic), node);
    }

    void discoveryDescribesOneDevice()
    {
        MqttSettings settings;
        settings.topic = QStringLiteral("farm/hatcher 1");
        settings.discoveryPrefix = QStringLiteral("ha");
        const QList<MqttMessage> messages =
            MqttPayloads::discovery(settings, QStringLiteral("Выводной"));

        QStringList topics;
        QSet<QString> uniqueIds;
        QJsonObject firstDevice;
        for (const MqttMessage& message : messages) {
            topics.append(QString::fromUtf8(message.topic));
            QVERIFY(message.retain);
            QCOMPARE(message.qos, 1);
            const QJsonObject config = parsed(message.payload);
            QVERIFY2(!config.isEmpty(), message.payload);
            QCOMPARE(config.value(QStringLiteral("availability_topic")).toString(),
                     QStringLiteral("farm/hatcher 1/status"));
            uniqueIds.insert(config.value(QStringLiteral("unique_id")).toString());
            const QJsonObject device = config.value(QStringLiteral("device")).toObject();
            if (firstDevice.isEmpty())
                firstDevice = device;
            QCOMPARE(device, firstDevice);
        }
        QCOMPARE(uniqueIds.size(), messages.size());
        QCOMPARE(firstDevice.value(QStringLiteral("name")).toString(), QStringLiteral("Выводной"));
        QCOMPARE(firstDevice.value(QStringLiteral("identifiers")).toArray(),
                 QJsonArray{QStringLiteral("farm_hatcher_1")});
        QVERIFY(!firstDevice.value(QStringLiteral("model")).toString().isEmpty());
        QVERIFY(!firstDevice.value(QStringLiteral("sw_version")).toString().isEmpty());

        QStringList expected;
        for (const char* object : {"t1", "t2", "t3", "humidity"})
            expected.append(QStringLiteral("ha/sensor/farm_hatcher_1/%1/config")
                                .arg(QString::fromLatin1(object)));
        for (int position = 1; position <= 8; ++position)
            expected.append(
                QStringLiteral("ha/binary_sensor/farm_hatcher_1/output%1/config").arg(position));
        for (const char* object : {"alarm_t1", "alarm_t2", "alarm_humidity", "alarm_no_data"})
            expected.append(QStringLiteral("ha/binary_sensor/farm_hatcher_1/%1/config")
                                .arg(QString::fromLatin1(object)));
        QCOMPARE(topics, expected);
    }

    void discoveryReadsEachValueWhereThePublisherPutsIt_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stateTopic");
        QTest::addColumn<QString>("valueTemplate");
        QTest::addColumn<QString>("deviceClass");
        QTest::addColumn<QString>("unit");

        const QString state = QStringLiteral("incubator/state");
        const QString alarm = QStringLiteral("incubator/alarm");
        QTest::newRow("t1") << 0 << QStringLiteral("T1") << state
                            << QStringLiteral("{{ value_json.t1 }}")
                            << QStringLiteral("temperature") << QStringLiteral("°C");
        QTest::newRow("t3") << 2 << QStringLiteral("T3") << state
                            << QStringLiteral("{{ value_json.t3 }}")
                            << QStringLiteral("temperature") << QStringLiteral("°C");
        QTest::newRow("humidity") << 3 << QStringLiteral("Влажность") << state
                                  << QStringLiteral("{{ value_json.humidity }}")
                                  << QStringLiteral("humidity") << QStringLiteral("%");
        QTest::newRow("first output")
            << 4 << Outputs::name(Output::SoundAlarm) << state
            << QStringLiteral("{{ 'ON' if value_json.outputs[0] else 'OFF' }}") << QString()
            << QString();
        QTest::newRow("last output")
            << 11 << Outputs::name(Output::EmergencyRelay) << state
            << QStringLiteral("{{ 'ON' if value_json.outputs[7] else 'OFF' }}") << QString()
            << QString();
        QTest::newRow("no data") << 15 << QStringLiteral("Нет данных") << alarm
                                 << QStringLiteral("{{ 'ON' if value_json.no_data else 'OFF' }}")
                                 << QStringLiteral("problem") << QString();
    }

    void discoveryReadsEachValueWhereThePublisherPutsIt()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, stateTopic);
        QFETCH(QString, valueTemplate);
        QFETCH(QString, deviceClass);
        QFETCH(QString, unit);

        const QList<MqttMessage> messages =
            MqttPayloads::discovery(MqttSettings{}, QStringLiteral("Инкубатор"));
        QCOMPARE(messages.size(), 16);
        const QJsonObject config = parsed(messages[index].payload);
        QCOMPARE(config.value(QStringLiteral("name")).toString(), name);
        QCOMPARE(config.value(QStringLiteral("state_topic")).toString(), stateTopic);
        QCOMPARE(config.value(QStringLiteral("value_template")).toString(), valueTemplate);
        QCOMPARE(config.value(QStringLiteral("device_class")).toString(), deviceClass);
        QCOMPARE(config.value(QStringLiteral("unit_of_measurement")).toString(), unit);
    }
};

QTEST_GUILESS_MAIN(TestMqttPayloads)
#include "tst_mqttpayloads.moc"
