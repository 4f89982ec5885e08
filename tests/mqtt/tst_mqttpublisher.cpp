/*
 * Runs MqttPublisher against a real Mosquitto process, or a broker that floods its clients, and
 * checks what a separate subscriber receives. A test mostly starts the broker, subscribes, hands
 * settings to the publisher and starts it, then waits for "online" on the status topic before it
 * publishes. Subscribing first lets the test see the messages live and in order; a second
 * subscriber that comes later shows what the broker has retained. The folder, broker, probe
 * process and login are fields, renewed or ended around each row by init() and cleanup(). Without
 * Mosquitto installed the tests are skipped.
 */
#include "mqtt/MqttPublisher.h"

#include "base/IniFile.h"
#include "mqtt/MqttPayloads.h"
#include "tests/mqtt/FloodingBroker.h"
#include "tests/mqtt/MosquittoBroker.h"
#include "tests/mqtt/MqttSubscriber.h"
#include "tests/mqtt/TestCertificates.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const char kNoBroker[] = "mosquitto is not installed (Debian package mosquitto)";
// These topics rest on the default topic "incubator", which settingsFor() leaves as it is. A test
// that sets another topic has to build its own names.
const QByteArray kStatus = "incubator/status";
const QByteArray kState = "incubator/state";
const QByteArray kAlarm = "incubator/alarm";
const QByteArray kEvent = "incubator/event";
const QByteArray kLink = "incubator/link";
const QByteArray kDiscoveryPrefix = "homeassistant/";
// The entities' configs without commands: readings, outputs, alarms and diagnostics.
constexpr int kConfigs = 19;

// Quick enough that a test sees several attempts within a second.
const MqttTiming kQuickTiming{std::chrono::seconds(5), std::chrono::milliseconds(100),
                              std::chrono::milliseconds(400)};

// Temperatures are in tenths, so a subscriber must read 37.5, 36.8 and 29.6. Outputs two and five
// are on.
const Readings kReadings{QStringLiteral("_2__5___"), 375, 368, 296, 54};
// The offset is fixed, so the expected text does not depend on the machine's time zone.
const QDateTime kTime(QDate(2026, 12, 24), QTime(22, 58, 5), Qt::OffsetFromUTC, 3 * 3600);

// Fills in just the address of a local broker. Topic, prefix and switches keep their defaults:
// discovery on, commands off, no TLS and no login.
MqttSettings settingsFor(int port)
{
    MqttSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    return settings;
}

// Malformed text gives an empty object, so a comparison of its values fails instead of the test
// crashing.
QJsonObject parsed(const QByteArray& payload)
{
    return QJsonDocument::fromJson(payload).object();
}

// Counts messages, not distinct topics: configs sent a second time count again, so a test clears
// the subscriber before it waits for another announcement. With validJsonOnly the empty payload
// that removes the button is not counted, because empty text does not parse; that makes 19 and not
// 20.
int discoveryCount(const QList<MqttSubscriber::Received>& messages, bool validJsonOnly)
{
    int count = 0;
    for (const MqttSubscriber::Received& message : messages) {
        if (!message.topic.startsWith(kDiscoveryPrefix))
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(message.payload, &error);
        if (!validJsonOnly || (error.error == QJsonParseError::NoError && document.isObject()))
            ++count;
    }
    return count;
}

} // namespace

// The helpers stand outside the slots section so that Qt Test does not take them for tests. The
// fields hold what must be ended even when a check fails and leaves the test early.
class TestMqttPublisher : public QObject {
    Q_OBJECT

private:
    // Needs the folder made by init(). With default options the broker asks for no password and
    // has no certificate. The result has to be checked, as the ports are of use only after a
    // successful start.
    bool startBroker(const MosquittoBroker::Options& options = {})
    {
        m_broker = std::make_unique<MosquittoBroker>(m_dir->path(), options);
        return m_broker->start();
    }

    // Connects to the plain port with the login in m_user and m_password, which are empty unless a
    // test sets them before the call. Runs the event loop for up to five seconds and returns false
    // if the subscription was not confirmed by then.
    bool subscribe(MqttSubscriber& subscriber)
    {
        subscriber.connectTo(m_broker->port(), m_user, m_password);
        return QTest::qWaitFor([&] { return subscriber.subscribed(); }, 5000);
    }

    // With an empty notice: the broker accepts the publisher, which says "online", and
    // "offline" when stopped. Otherwise the publisher tells the notice once, however often it
    // tries again, and nothing reaches the subscriber.
    void connectsOrNotices(const MqttSettings& settings, const MqttSubscriber& subscriber,
                           const QString& notice)
    {
        // A failed check in here returns from this helper and not from the test that called it, so
        // the callers do nothing after the call.
        MqttPublisher publisher;
        publisher.setSettings(settings);
        publisher.setTiming(kQuickTiming);
        // Watched from before start(), so that a notice given at once is not missed.
        QSignalSpy noticed(&publisher, &MqttPublisher::failureNoticed);
        publisher.start();
        if (notice.isEmpty()) {
            QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));
            // A notice on the way to a good connection would be a false alarm for the user.
            QVERIFY(noticed.isEmpty());
            publisher.stopOrderly();
            QTRY_COMPARE(subscriber.last(kStatus), QByteArray("offline"));
            return;
        }
        QTRY_COMPARE(noticed.size(), 1);
        // The first index is the emission, the second its argument.
        QCOMPARE(noticed[0][0].toString(), notice);
        // The pauses between attempts are 100, 200 and 400 ms, 700 in sum, so about three more
        // attempts fail within this wait. A notice for each of them would show in the count below.
        QTest::qWait(800);
        QCOMPARE(noticed.size(), 1);
        QVERIFY(subscriber.messages(kStatus).isEmpty());
        publisher.stopOrderly();
    }

    // Declared before the broker that works in it: fields are destroyed in reverse order, so the
    // broker goes first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MosquittoBroker> m_broker;
    // A monitor in a process of its own, which can be killed or frozen without harm to the test.
    // It is a field so that cleanup() ends it after a failed check too.
    std::unique_ptr<QProcess> m_probe;
    // The subscriber's login, not the publisher's, which goes into the MqttSettings.
    QString m_user;
    QString m_password;

private Q_SLOTS:
    // Runs before each row. A skip here skips the row's test as well, so the tests do not look for
    // the program themselves.
    void init()
    {
        if (MosquittoBroker::program().isEmpty())
            QSKIP(kNoBroker);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The test object lives through the whole run, so a login set by one row would otherwise
        // reach the next.
        m_user.clear();
        m_password.clear();
    }

    void cleanup()
    {
        // The probe may still be frozen by SIGSTOP, so it is woken, killed and waited for, and no
        // process outlives its row.
        if (m_probe) {
            ::kill(pid_t(m_probe->processId()), SIGCONT);
            m_probe->kill();
            m_probe->waitForFinished();
            m_probe.reset();
        }
        // Ended here, before the next init() replaces the folder that the broker was given.
        m_broker.reset();
    }

    // Follows one publisher from its announcement through a state, the alarm flags and an event,
    // then compares what a live subscriber saw with what a newcomer finds retained.
    void announcesItselfAndPublishesWhatItIsGiven()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        // Subscribed before the publisher starts, so the messages below arrive live and none has
        // to come from the broker's store.
        QVERIFY(subscribe(subscriber));
        MqttPublisher publisher;
        publisher.setSettings(settingsFor(m_broker->port()));
        publisher.setIncubatorName(QStringLiteral("Выводной"));
        publisher.start();
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));
        QVERIFY(publisher.isConnected());
        // A wait of its own: "online" is seen before the configs are all in.
        QTRY_COMPARE(discoveryCount(subscriber.messages(), true), kConfigs);

        publisher.publishState(kReadings, kTime, AlarmFlags{true, false, false, false}, 0);
        QTRY_VERIFY(!subscriber.last(kState).isEmpty());
        const QJsonObject state = parsed(subscriber.last(kState));
        QCOMPARE(state.value(QStringLiteral("time")).toString(),
                 QStringLiteral("2026-12-24T22:58:05+03:00"));
        QCOMPARE(state.value(QStringLiteral("t1")).toDouble(), 37.5);
        QCOMPARE(state.value(QStringLiteral("t2")).toDouble(), 36.8);
        QCOMPARE(state.value(QStringLiteral("t3")).toDouble(), 29.6);
        QCOMPARE(state.value(QStringLiteral("humidity")).toInt(), 54);
        QCOMPARE(state.value(QStringLiteral("out")).toString(), QStringLiteral("_2__5___"));
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        QCOMPARE(state.value(QStringLiteral("outputs")).toArray(),
                 (QJsonArray{false, true, false, false, true, false, false, false}));
        QCOMPARE(state.value(QStringLiteral("alarms")).toObject(),
                 (QJsonObject{{QStringLiteral("t1"), true},
                              {QStringLiteral("t2"), false},
                              {QStringLiteral("humidity"), false},
                              {QStringLiteral("no_data"), false}}));

        // Only a change of the flags is told.
        const AlarmFlags humidity{false, false, true, false};
        // Three calls make two messages: the second repeats the flags just sent and is dropped,
        // and the third clears them again.
        publisher.publishAlarms(humidity);
        publisher.publishAlarms(humidity);
        publisher.publishAlarms(AlarmFlags{});
        const QString text =
            QStringLiteral("Выводной: Влажность за пределами допустимых значений!");
        publisher.publishEvent(text);
        // The event was given last, so once it is here the alarm messages ahead of it are expected
        // too and get no wait of their own.
        QTRY_COMPARE(subscriber.messages(kEvent).size(), 1);
        QCOMPARE(QString::fromUtf8(subscriber.last(kEvent)), text);
        const QList<MqttSubscriber::Received> alarms = subscriber.messages(kAlarm);
        QCOMPARE(alarms.size(), 2);
        QCOMPARE(alarms[0].payload, MqttPayloads::alarms(humidity));
        QCOMPARE(alarms[1].payload, MqttPayloads::alarms(AlarmFlags{}));

        // Whoever subscribes later finds all but the event kept by the broker.
        MqttSubscriber later;
        QVERIFY(subscribe(later));
        // The three are status, state and alarm, 22 messages with the configs. No link message is
        // among them, since publishLink() was not called, and the button's empty config is not
        // stored by the broker.
        QTRY_COMPARE(later.messages().size(), kConfigs + 3);
        for (const MqttSubscriber::Received& message : later.messages())
            QVERIFY2(message.retained, message.topic);
        QCOMPARE(later.last(kStatus), QByteArray("online"));
        // The stored state must be the same bytes that went out live.
        QCOMPARE(later.last(kState), subscriber.last(kState));
        QCOMPARE(later.last(kAlarm), MqttPayloads::alarms(AlarmFlags{}));
        QVERIFY(later.messages(kEvent).isEmpty());
        publisher.stopOrderly();
    }

    void theBrokerAnnouncesAMonitorThatDied_data()
    {
        QTest::addColumn<int>("signal");
        // The socket closes with the process.
        QTest::newRow("killed") << SIGKILL;
        // As a PC that lost power or its network: the socket stays open and silent.
        QTest::newRow("frozen") << SIGSTOP;
    }

    // The monitor has no chance to say goodbye here, so "offline" must come from the broker, as
    // the will that MQTT lets a client leave when it connects.
    void theBrokerAnnouncesAMonitorThatDied()
    {
        QFETCH(int, signal);
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        // In seconds. The broker allows one and a half times this, 7.5 seconds of silence, and the
        // limit below comes to 5 * 1500 + 7000 = 14500 ms.
        const int keepAlive = 5;
        m_probe = std::make_unique<QProcess>();
        // Lets the probe's own output appear in the test's log, which helps when it does not
        // connect.
        m_probe->setProcessChannelMode(QProcess::ForwardedChannels);
        // The path is set by the build. The arguments are the port, the topic and the keep-alive.
        m_probe->start(QStringLiteral(MQTT_PROBE_PATH),
                       {QString::number(m_broker->port()), QStringLiteral("incubator"),
                        QString::number(keepAlive)});
        QVERIFY(m_probe->waitForStarted());
        // Signalling earlier would prove nothing: the broker holds no will before the connection
        // stands.
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));

        QVERIFY(::kill(pid_t(m_probe->processId()), signal) == 0);
        QElapsedTimer sinceDeath;
        sinceDeath.start();
        // Mosquitto 2.0 looks at its clients' silence only every six seconds, in whole
        // seconds: that much later than 1.5 times the keep-alive.
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.last(kStatus), QByteArray("offline"),
                                  keepAlive * 1500 + 7000);
        qInfo("offline after %lld ms", sinceDeath.elapsed());
    }

    void anOrderlyStopSaysOfflineAtOnce()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        MqttPublisher publisher;
        publisher.setSettings(settingsFor(m_broker->port()));
        publisher.start();
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));

        QElapsedTimer sinceStop;
        sinceStop.start();
        publisher.stopOrderly();
        // No event loop runs between the two calls, so the publisher must count as disconnected as
        // soon as stopOrderly() returns, even if the goodbye is still on its way.
        QVERIFY(!publisher.isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.last(kStatus), QByteArray("offline"), 1000);
        qInfo("offline after %lld ms", sinceStop.elapsed());
        // Said by the publisher, with a goodbye: not the broker's will. The broker may see
        // the goodbye a moment after it has passed the message on.
        QTRY_VERIFY(m_broker->log().contains(QStringLiteral("Received DISCONNECT from")));
        QVERIFY(!m_broker->log().contains(QStringLiteral("due to out of memory")));
        // One "online" and one "offline". A will sent on top of the goodbye would make a third.
        QCOMPARE(subscriber.messages(kStatus).size(), 2);

        // Nothing more goes out after it.
        subscriber.clear();
        publisher.publishState(kReadings, kTime, AlarmFlags{}, 0);
        publisher.publishEvent(QStringLiteral("после остановки"));
        // That nothing arrives can be shown only by waiting a while; a QTRY check would pass at
        // once.
        QTest::qWait(300);
        QVERIFY(subscriber.messages().isEmpty());
    }

    // Checks that states given in quick succession are neither lost nor overtaken by other
    // messages, although the publisher holds them back for a moment to send them together.
    void statesGivenCloselyGoTogetherInOrder()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        MqttPublisher publisher;
        publisher.setSettings(settingsFor(m_broker->port()));
        publisher.start();
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));
        // The configs must all be in before the list is cleared, or late ones would turn up in the
        // order compared below.
        QTRY_COMPARE(discoveryCount(subscriber.messages(), true), kConfigs);
        subscriber.clear();

        // Right after the discovery's write the states wait; the alarm flags take the first
        // five along, ahead of themselves. The last three have nothing after them, and the
        // stop takes the one given after its wait along.
        const AlarmFlags humidity{false, false, true, false};
        for (int i = 0; i < 8; ++i) {
            Readings readings = kReadings;
            // Values 300 to 307 number the states: they come back as 30, 30.1 and so on to 30.7.
            readings.t1 = 300 + i;
            publisher.publishState(readings, kTime, AlarmFlags{}, 0);
            // Given after the fifth state, 30.4, so the alarm has to stand between 30.4 and 30.5
            // in the result.
            if (i == 4)
                publisher.publishAlarms(humidity);
        }
        // Nothing is given after the eighth state, so the last three have to leave by themselves.
        // The stop comes later and cannot be what sends them.
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.messages(kState).size(), 8, 2000);
        Readings last = kReadings;
        // 30.8 is given right before the stop, with no time to leave on its own, and must still go
        // out ahead of the goodbye.
        last.t1 = 308;
        publisher.publishState(last, kTime, AlarmFlags{}, 0);
        publisher.stopOrderly();
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("offline"));

        // A state is entered as its t1 and another message as its topic, so one list shows both
        // the order and the values. QByteArray::number() writes 30.0 as "30".
        QByteArrayList order;
        for (const MqttSubscriber::Received& message : subscriber.messages()) {
            order.append(message.topic == kState
                             ? QByteArray::number(
                                   parsed(message.payload).value(QStringLiteral("t1")).toDouble())
                             : message.topic);
        }
        // The stop itself adds the last two: a link message, then the status.
        QCOMPARE(order, (QByteArrayList{"30", "30.1", "30.2", "30.3", "30.4", kAlarm, "30.5",
                                        "30.6", "30.7", "30.8", kLink, kStatus}));
    }

    // Takes the broker away and brings it back while the publisher runs. Covered are the single
    // notice, what is kept meanwhile and what is sent again after the return.
    void reconnectsAfterTheBrokerRestarts()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        MqttPublisher publisher;
        publisher.setSettings(settingsFor(m_broker->port()));
        publisher.setTiming(kQuickTiming);
        QSignalSpy noticed(&publisher, &MqttPublisher::failureNoticed);
        QSignalSpy cleared(&publisher, &MqttPublisher::failureCleared);
        publisher.start();
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));
        QTRY_COMPARE(discoveryCount(subscriber.messages(), true), kConfigs);
        // Time for the subscriber's acknowledgements to reach the broker, which would
        // otherwise deliver those messages again after its restart.
        QTest::qWait(300);

        m_broker->stop();
        QTRY_COMPARE(noticed.size(), 1);
        // Just the beginning is compared; the reason that follows the colon is left open.
        QVERIFY2(
            noticed[0][0].toString().startsWith(QStringLiteral("MQTT: нет связи с брокером: ")),
            qPrintable(noticed[0][0].toString()));
        QVERIFY(!publisher.isConnected());
        // From here on the counts cover the second connection alone.
        subscriber.clear();
        // Made while the broker is away: of the states only the latest is kept.
        for (int t1 = 300; t1 < 400; ++t1) {
            // A hundred states, 30.0 to 39.9 degrees. After the reconnect one message may arrive,
            // with 39.9.
            Readings readings = kReadings;
            readings.t1 = t1;
            publisher.publishState(readings, kTime, AlarmFlags{}, 0);
        }
        // Unlike the states these are single facts: the last flags and the event must both be
        // delivered once the broker is back.
        publisher.publishAlarms(AlarmFlags{false, false, false, true});
        publisher.publishEvent(QStringLiteral("Инкубатор: Нет данных от инкубатора."));
        // Several attempts fail meanwhile, and the notice is not repeated.
        QTest::qWait(1500);
        QCOMPARE(noticed.size(), 1);
        QCOMPARE(cleared.size(), 0);

        // The publisher still holds the old port, so the same broker object is started again and
        // not a new one.
        QVERIFY(m_broker->start());
        QTRY_COMPARE(cleared.size(), 1);
        QVERIFY(publisher.isConnected());
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));
        // The configs are announced again at the new connection. The full count is right because
        // the list was cleared.
        QTRY_COMPARE(discoveryCount(subscriber.messages(), true), kConfigs);
        QTRY_COMPARE(subscriber.messages(kEvent).size(), 1);
        const QList<MqttSubscriber::Received> states = subscriber.messages(kState);
        QCOMPARE(states.size(), 1);
        QCOMPARE(parsed(states[0].payload).value(QStringLiteral("t1")).toDouble(), 39.9);
        QCOMPARE(subscriber.messages(kAlarm).size(), 1);
        QCOMPARE(subscriber.last(kAlarm),
                 MqttPayloads::alarms(AlarmFlags{false, false, false, true}));
        // Still the one notice from the loss: the return is told by failureCleared and not by a
        // second notice.
        QCOMPARE(noticed.size(), 1);
        publisher.stopOrderly();
    }

    // A new topic, prefix or discovery switch: the broker hears the old connection's goodbye
    // before the new one's "online", and keeps nothing of the retired node: Home Assistant
    // removes a device whose configs are empty.
    void newSettingsRetireTheOldNode_data()
    {
        // The columns are the new settings. The old ones are the same for each row: topic
        // "incubator", prefix "homeassistant", discovery and commands on.
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("discovery");
        QTest::addColumn<bool>("commands");

        QTest::newRow("topic") << u"hatcher"_s << u"homeassistant"_s << true << false;
        QTest::newRow("topic in Cyrillic") << u"выводной"_s << u"homeassistant"_s << true << false;
        QTest::newRow("prefix") << u"incubator"_s << u"ha"_s << true << false;
        QTest::newRow("discovery off") << u"incubator"_s << u"homeassistant"_s << false << false;
        // Topic, prefix and discovery stay as they were; just the button has to disappear.
        QTest::newRow("commands off") << u"incubator"_s << u"homeassistant"_s << true << false;
    }

    void newSettingsRetireTheOldNode()
    {
        QFETCH(QString, topic);
        QFETCH(QString, prefix);
        QFETCH(bool, discovery);
        QFETCH(bool, commands);
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        MqttPublisher publisher;
        MqttSettings settings = settingsFor(m_broker->port());
        // Gives the old node a button, so its config has to be cleared as well.
        settings.commands = true;
        publisher.setSettings(settings);
        publisher.start();
        // Link and alarms are given before the connection stands and must be kept until it does.
        // With the state and the status, the old topic then has all four of its retained messages.
        publisher.publishLink(true);
        publisher.publishAlarms(AlarmFlags{});
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));
        publisher.publishState(kReadings, kTime, AlarmFlags{}, 0);
        // The one on top of kConfigs is the button.
        QTRY_COMPARE(discoveryCount(subscriber.messages(), true), kConfigs + 1);
        QTRY_VERIFY(!subscriber.last(kState).isEmpty());

        settings.topic = topic;
        settings.discoveryPrefix = prefix;
        settings.discovery = discovery;
        settings.commands = commands;
        // In the rows that keep the topic this equals kStatus, so the goodbye and the new "online"
        // arrive on the same topic.
        const QByteArray status = (topic + u"/status"_s).toUtf8();
        // Without this, the "online" of the first connection would satisfy the wait below in the
        // rows that keep the topic.
        subscriber.clear();
        // A running publisher takes new settings by ending its connection and opening another;
        // start() is not called again.
        publisher.setSettings(settings);
        QTRY_COMPARE(subscriber.last(status), QByteArray("online"));
        QTest::qWait(300);
        // The old connection's goodbye came first, then what the new one said.
        const QList<MqttSubscriber::Received> said = subscriber.messages();
        // -1 means not seen. The loop keeps the position of the last match.
        qsizetype goodbye = -1;
        qsizetype online = -1;
        for (qsizetype i = 0; i < said.size(); ++i) {
            if (said[i].topic == kStatus && said[i].payload == "offline")
                goodbye = i;
            if (said[i].topic == status && said[i].payload == "online")
                online = i;
        }
        // Needed before the comparison: with no goodbye at all, -1 would still be less than the
        // position of "online".
        QVERIFY(goodbye >= 0);
        QVERIFY(goodbye < online);

        // What a newcomer finds retained: the new node alone.
        MqttSubscriber later;
        QVERIFY(subscribe(later));
        // The number of stored messages differs by row, and leftovers are what is looked for, so
        // this waits a fixed time and not for a count.
        QTest::qWait(500);
        const QByteArray newNode = MqttPayloads::node(topic).toUtf8();
        for (const MqttSubscriber::Received& message : later.messages()) {
            QVERIFY2(!message.payload.isEmpty(), message.topic);
            // Both parts are needed: the row with a new prefix keeps the node, and the rows with a
            // new topic keep the prefix. With discovery off, any config found here is a leftover.
            if (message.topic.endsWith("/config"))
                QVERIFY2(message.topic.startsWith((prefix + u'/').toUtf8()) &&
                             message.topic.contains('/' + newNode + '/') && discovery,
                         message.topic);
            else
                QVERIFY2(message.topic.startsWith((topic + u'/').toUtf8()), message.topic);
        }
        int configs = 0;
        for (const MqttSubscriber::Received& message : later.messages())
            configs += message.topic.endsWith("/config");
        // The rows all switch commands off, so the button is not counted.
        QCOMPARE(configs, discovery ? kConfigs : 0);
        publisher.stopOrderly();
    }

    // What is on the broker from a node of an earlier run, found at start: the node written
    // down in the settings file, or, with none written down, what an earlier version published
    // under the topic. Once connected, the publisher removes it and writes its own node down.
    void aNodeRetiredBeforeTheStartIsRemoved_data()
    {
        // The last column tells whether the settings file names the old node. If it does not, the
        // publisher has to work it out from the topic.
        QTest::addColumn<QString>("oldTopic");
        QTest::addColumn<QString>("oldNode");
        QTest::addColumn<bool>("writtenDown");

        QTest::newRow("another topic, written down")
            << u"setter"_s << MqttPayloads::node(u"setter"_s) << true;
        // The topic is unchanged and just the way its node is named differs, so only the old
        // configs are to go and the topic's messages stay in use.
        QTest::newRow("an earlier version's node")
            << u"incubator"_s << MqttPayloads::earlierNode(u"incubator"_s) << false;
    }

    // Plants messages on the broker as an earlier run would have left them, writes a matching
    // settings file and starts the publisher from it.
    void aNodeRetiredBeforeTheStartIsRemoved()
    {
        QFETCH(QString, oldTopic);
        QFETCH(QString, oldNode);
        QFETCH(bool, writtenDown);
        QVERIFY(startBroker());
        // What the earlier run left: its configs and retained topics.
        const QByteArray oldConfig = "homeassistant/sensor/" + oldNode.toUtf8() + "/t1/config";
        // The -r flag makes the broker keep the messages. execute() returns the program's exit
        // code, so 0 shows that the message was sent.
        for (const QByteArray& topic :
             {oldConfig, (oldTopic + u"/state"_s).toUtf8(), (oldTopic + u"/status"_s).toUtf8()})
            QCOMPARE(QProcess::execute(u"mosquitto_pub"_s,
                                       {u"-h"_s, u"127.0.0.1"_s, u"-p"_s,
                                        QString::number(m_broker->port()), u"-r"_s, u"-t"_s,
                                        QString::fromUtf8(topic), u"-m"_s, u"{}"_s}),
                     0);
        const QString path = m_dir->filePath(u"monitor.ini"_s);
        QByteArray file =
            "[Mqtt]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(m_broker->port()) +
            "\r\nTopic=incubator\r\n";
        // With these keys the file says what was published last, next to the topic to be used now.
        if (writtenDown)
            file += "PublishedTopic=" + oldTopic.toUtf8() +
                    "\r\nPublishedNode=" + oldNode.toUtf8() +
                    "\r\nPublishedPrefix=homeassistant\r\n";
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closed before loadSettings() so that the text has reached the file.
        out.close();

        MqttPublisher publisher;
        // The IniFile is a temporary that ends with this statement, yet the publisher writes its
        // own node to the same path after connecting, as read back below.
        publisher.loadSettings(IniFile(path));
        publisher.start();
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));
        QTest::qWait(300);
        // The first subscriber may have seen the planted messages, so a newcomer is needed to tell
        // what the broker still holds.
        MqttSubscriber later;
        QVERIFY(subscribe(later));
        QTest::qWait(500);
        QVERIFY(later.messages(oldConfig).isEmpty());
        // In the row with the same topic, the status belongs to the running publisher and must be
        // there.
        if (oldTopic != u"incubator"_s)
            QVERIFY(later.messages((oldTopic + u"/status"_s).toUtf8()).isEmpty());
        // The planted config "{}" is itself valid JSON, so if it were still there the count would
        // be 20.
        QCOMPARE(discoveryCount(later.messages(), true), kConfigs);
        // Opened anew to read what is on the disk, in both rows: one had no such keys before, the
        // other named "setter".
        const IniFile written(path);
        QCOMPARE(written.readString(u"Mqtt", u"PublishedTopic", {}), u"incubator"_s);
        QCOMPARE(written.readString(u"Mqtt", u"PublishedNode", {}),
                 MqttPayloads::node(u"incubator"_s));
        QCOMPARE(written.readString(u"Mqtt", u"PublishedPrefix", {}), u"homeassistant"_s);
        publisher.stopOrderly();
    }

    // A broker that sends what nobody asked for is dropped at its first flood, told with the
    // reason, and tried again with a growing pause; the caller's thread goes on meanwhile.
    void aFloodingBrokerIsDroppedAndTriedAgainLater_data()
    {
        // The enum travels as an int in the table and is turned back in the test.
        QTest::addColumn<int>("flood");
        QTest::addColumn<QString>("notice");
        QTest::newRow("unsolicited messages")
            << int(FloodingBroker::Flood::Unsolicited)
            << u"MQTT: нет связи с брокером: брокер прислал сообщение на тему, на которую никто "
               "не подписывался: incubator/unasked"_s;
        // Ends at the colon, as the test compares just the beginning of the notice.
        QTest::newRow("a message of 256 MB")
            << int(FloodingBroker::Flood::Huge)
            << u"MQTT: нет связи с брокером: брокер шлёт больше, чем у него просили: "_s;
    }

    void aFloodingBrokerIsDroppedAndTriedAgainLater()
    {
        QFETCH(int, flood);
        QFETCH(QString, notice);
        // Takes the place of Mosquitto here, so m_broker stays empty and cleanup() has no broker
        // to stop.
        FloodingBroker broker{FloodingBroker::Flood(flood)};
        MqttPublisher publisher;
        publisher.setSettings(settingsFor(broker.port()));
        publisher.setTiming(kQuickTiming);
        QSignalSpy noticed(&publisher, &MqttPublisher::failureNoticed);
        publisher.start();
        QTRY_COMPARE(noticed.size(), 1);
        QVERIFY2(noticed[0][0].toString().startsWith(notice), qPrintable(noticed[0][0].toString()));
        // 100, 200, 400, 400 ms: the pause grows as after a refusal, though the broker
        // accepted each time.
        QTRY_VERIFY(broker.connections() >= 3);
        // From the third connection on, the pauses are 400 ms, so about two more fall into this
        // second.
        QTest::qWait(1000);
        // About five connections are expected, and six leaves room for one more. A pause that
        // stayed at 100 ms would give around ten in the last second alone.
        QVERIFY2(broker.connections() <= 6, qPrintable(QString::number(broker.connections())));
        QVERIFY(!publisher.isConnected());
        // The repeated drops give no further notice.
        QCOMPARE(noticed.size(), 1);
    }

    // A topic the broker cannot take publishes nothing, and says so: where it is read and in
    // "Проверить".
    void aTopicThatCannotBePublishedIsTold_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("problem");

        const QString wildcards = u"знаки «+» и «#» бывают только в подписке"_s;
        QTest::newRow("plus") << u"farm/+"_s << u"homeassistant"_s
                              << u"Тема «farm/+» не годится: "_s + wildcards;
        QTest::newRow("hash") << u"farm/#"_s << u"homeassistant"_s
                              << u"Тема «farm/#» не годится: "_s + wildcards;
        // The literal operator takes the length from the compiler, so the text does not end at the
        // NUL. The message shows a question mark in its place.
        QTest::newRow("NUL") << u"farm\0x"_s << u"homeassistant"_s
                             << u"Тема «farm?x» не годится: в ней нулевой символ"_s;
        QTest::newRow("the broker's own") << u"$SYS/x"_s << u"homeassistant"_s
                                          << u"Тема «$SYS/x» не годится: темы на «$» "
                                             "принадлежат брокеру"_s;
        QTest::newRow("empty") << QString() << u"homeassistant"_s << u"Тема не указана"_s;
        // 65400 letters are over the limit of 65375 bytes, which lies 160 below MQTT's own 65535
        // and so leaves room for endings such as "/status". The message shows a shortened topic.
        QTest::newRow("too long")
            << QString(65400, u'a') << u"homeassistant"_s
            << u"Тема «aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…» не годится: она длиннее "
               "65375 байт"_s;
        // The topic is good here and the prefix is at fault, so the message must name the prefix.
        QTest::newRow("the prefix")
            << u"incubator"_s << u"home+assistant"_s
            << u"Префикс обнаружения «home+assistant» не годится: "_s + wildcards;
    }

    // Tries the same settings both ways, through check() and through a start, and expects the same
    // problem text from each.
    void aTopicThatCannotBePublishedIsTold()
    {
        QFETCH(QString, topic);
        QFETCH(QString, prefix);
        QFETCH(QString, problem);
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        MqttSettings settings = settingsFor(m_broker->port());
        settings.topic = topic;
        settings.discoveryPrefix = prefix;

        MqttPublisher publisher;
        QSignalSpy answered(&publisher, &MqttPublisher::checkAnswered);
        publisher.check(settings);
        // Compared with no wait: such a topic is refused inside check(), before a connection is
        // tried.
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered[0][0].toString(), problem);

        QSignalSpy noticed(&publisher, &MqttPublisher::failureNoticed);
        publisher.setSettings(settings);
        publisher.start();
        // Likewise told by the time start() returns, and once.
        QCOMPARE(noticed.size(), 1);
        QCOMPARE(noticed[0][0].toString(), u"MQTT: "_s + problem);
        // Must be dropped quietly, as there is no connection for it.
        publisher.publishState(kReadings, kTime, AlarmFlags{}, 0);
        QTest::qWait(300);
        QVERIFY(subscriber.messages().isEmpty());
        // The one client: the test's own subscriber.
        QCOMPARE(m_broker->log().count(u"New client connected"_s), 1);
    }

    // A broker that stops answering (frozen, or far away) holds neither the stop nor a new
    // connection's start: the goodbye is the network thread's business.
    void aStopDoesNotWaitForAFrozenBroker()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        // Held by pointer so that its destructor can be run, and timed, at a chosen moment.
        auto publisher = std::make_unique<MqttPublisher>();
        MqttSettings settings = settingsFor(m_broker->port());
        publisher->setSettings(settings);
        publisher->start();
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));
        // The broker's process stops but its sockets stay open, so the publisher gets neither an
        // answer nor an error.
        QVERIFY(m_broker->signal(SIGSTOP));

        QElapsedTimer clock;
        clock.start();
        settings.topic = u"hatcher"_s;
        // Asks for a goodbye to the old connection and for a new one, with the stop following at
        // once. Neither call may wait for the broker.
        publisher->setSettings(settings);
        publisher->stopOrderly();
        // The goodbye's bounds were two seconds for the acknowledgement and two for the
        // goodbye itself, all on the caller's thread.
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
        // Woken before the publisher is destroyed, so the goodbye under way can still be answered.
        QVERIFY(m_broker->signal(SIGCONT));
        // The end waits for the goodbye under way, no longer than its bounds.
        publisher.reset();
        // The clock has run since before setSettings(), so the five seconds cover the calls above
        // as well.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // With Commands, "<Topic>/command" is the one topic subscribed to; only the documented
    // payload, not retained, resets the alarms, and a flood of presses reaches the caller as a
    // few.
    void theCommandTopicTakesOnlyTheReset()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        // Sends to the command topic with Mosquitto's own client, from outside the publisher.
        // Returns true if the program ended within 20 seconds with exit code 0.
        const auto pub = [&](const QStringList& arguments, const QByteArray& input = {}) {
            QProcess process;
            process.start(u"mosquitto_pub"_s, QStringList{u"-h"_s, u"127.0.0.1"_s, u"-p"_s,
                                                          QString::number(m_broker->port()),
                                                          u"-t"_s, u"incubator/command"_s} +
                                                  arguments);
            process.write(input);
            // With -l the program sends one message per line of its input and ends when the input
            // ends, so without this it would wait for more.
            process.closeWriteChannel();
            return process.waitForFinished(20000) && process.exitCode() == 0;
        };
        // Left retained by someone: it would reset the alarms at every connect.
        QVERIFY(pub({u"-r"_s, u"-m"_s, QString::fromLatin1(MqttPayloads::kResetAlarms)}));
        MqttPublisher publisher;
        MqttSettings settings = settingsFor(m_broker->port());
        settings.commands = true;
        publisher.setSettings(settings);
        publisher.setTiming(kQuickTiming);
        QSignalSpy reset(&publisher, &MqttPublisher::resetRequested);
        publisher.start();
        QTRY_COMPARE(subscriber.last(kStatus), QByteArray("online"));
        QTRY_VERIFY(m_broker->log().contains(u"incubator/command"_s));
        // An empty retained message clears the stored one. It reaches the publisher too, as an
        // empty payload, and must not count as a reset.
        QVERIFY(pub({u"-r"_s, u"-n"_s}));
        QVERIFY(pub({u"-m"_s, u"something else"_s}));
        QTest::qWait(500);
        // Three messages have been on the topic by now, the retained one, the empty one and
        // another text, and none may ask for a reset.
        QCOMPARE(reset.size(), 0);
        QVERIFY(pub({u"-m"_s, QString::fromLatin1(MqttPayloads::kResetAlarms)}));
        QTRY_COMPARE(reset.size(), 1);

        // Ten thousand presses at once: a few reach the caller, the rest are dropped on the
        // way, or the broker is dropped for its flood and reached again.
        QByteArray presses;
        for (int i = 0; i < 10000; ++i)
            presses += QByteArray(MqttPayloads::kResetAlarms) + '\n';
        QVERIFY(pub({u"-l"_s}, presses));
        QTest::qWait(1000);
        // A loose bound on purpose, as the number that gets through depends on timing. It includes
        // the single press from before.
        QVERIFY2(reset.size() < 100, qPrintable(QString::number(reset.size())));
        // If the flood had the connection dropped, this waits until the publisher is back.
        QTRY_VERIFY(publisher.isConnected());
        // How many presses got through is not known, so the last check counts from here.
        const qsizetype before = reset.size();
        QVERIFY(pub({u"-m"_s, QString::fromLatin1(MqttPayloads::kResetAlarms)}));
        // After the flood a single press must work again, and exactly once.
        QTRY_COMPARE(reset.size(), before + 1);
        publisher.stopOrderly();
    }

    // Without Commands nothing is subscribed to, and the button's config is empty.
    void noCommandsWithoutTheSwitch()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        MqttPublisher publisher;
        publisher.setSettings(settingsFor(m_broker->port()));
        QSignalSpy reset(&publisher, &MqttPublisher::resetRequested);
        publisher.start();
        // Shows that the publisher has connected and announced itself, so the press below goes out
        // while it is listening to the broker.
        QTRY_COMPARE(discoveryCount(subscriber.messages(), true), kConfigs);
        QProcess::execute(u"mosquitto_pub"_s,
                          {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(m_broker->port()),
                           u"-t"_s, u"incubator/command"_s, u"-m"_s,
                           QString::fromLatin1(MqttPayloads::kResetAlarms)});
        QTest::qWait(500);
        QCOMPARE(reset.size(), 0);
        // The press must not disturb the connection either.
        QVERIFY(publisher.isConnected());
        // One subscription in the log: the test's own subscriber's.
        QCOMPARE(m_broker->log().count(u"Received SUBSCRIBE"_s), 1);
        publisher.stopOrderly();
    }

    // Three ways to fail, a wrong password, an unknown name and no name, must give the same
    // notice, and the right login none.
    void aRefusedLoginIsNoticedWithItsReason_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("notice"); // empty: accepted

        const QString refused =
            QStringLiteral("MQTT: нет связи с брокером: нет доступа: брокер не принял имя "
                           "пользователя или пароль");
        QTest::newRow("wrong password")
            << QStringLiteral("monitor") << QStringLiteral("wrong") << refused;
        QTest::newRow("unknown user")
            << QStringLiteral("stranger") << QStringLiteral("right") << refused;
        QTest::newRow("no user") << QString() << QString() << refused;
        QTest::newRow("right password")
            << QStringLiteral("monitor") << QStringLiteral("right") << QString();
    }

    void aRefusedLoginIsNoticedWithItsReason()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, notice);

        const QString passwordFile = m_dir->filePath(QStringLiteral("passwords"));
        // Two logins with the same password: "monitor" is for the publisher, and "watcher" lets
        // the subscriber look on while the publisher is refused.
        for (const char* login : {"monitor", "watcher"}) {
            QProcess passwd;
            QStringList arguments = {QStringLiteral("-b"), passwordFile, QString::fromLatin1(login),
                                     QStringLiteral("right")};
            // The -c flag creates the file and overwrites one that exists, so it is given for the
            // first login alone.
            if (!QFile::exists(passwordFile))
                arguments.prepend(QStringLiteral("-c"));
            passwd.start(QStringLiteral("mosquitto_passwd"), arguments);
            QVERIFY(passwd.waitForFinished());
            QCOMPARE(passwd.exitCode(), 0);
        }
        // The options are the password file, the certificate and its key; the last two stay empty,
        // so there is no TLS.
        QVERIFY(startBroker(MosquittoBroker::Options{passwordFile, {}, {}}));
        // Must be set before subscribe(), which passes them to the broker.
        m_user = QStringLiteral("watcher");
        m_password = QStringLiteral("right");
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));

        MqttSettings settings = settingsFor(m_broker->port());
        settings.user = user;
        settings.password = password;
        connectsOrNotices(settings, subscriber, notice);
    }

    void tlsTrustsOnlyAVerifiedBroker_data()
    {
        QTest::addColumn<QString>("signer");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("caFile"); // in the test's folder; empty: the system's
        QTest::addColumn<QString>("notice"); // empty: accepted

        // Shared by three different causes: an unknown authority, none given, and a certificate
        // made out to another name.
        const QString refused = QStringLiteral(
            "MQTT: нет связи с брокером: ошибка TLS: сертификат брокера не прошёл проверку");

        QTest::newRow("the own authority")
            << QStringLiteral("own") << QStringLiteral("IP:127.0.0.1") << QStringLiteral("own.crt")
            << QString();
        QTest::newRow("another authority")
            << QStringLiteral("other") << QStringLiteral("IP:127.0.0.1")
            << QStringLiteral("own.crt") << refused;
        // With no CA file the system's authorities are used, and they do not know the one made for
        // this test.
        QTest::newRow("the system's authorities")
            << QStringLiteral("own") << QStringLiteral("IP:127.0.0.1") << QString() << refused;
        QTest::newRow("a certificate for another name")
            << QStringLiteral("own") << QStringLiteral("DNS:broker.example")
            << QStringLiteral("own.crt") << refused;
        QTest::newRow("a CA file that is not there")
            << QStringLiteral("own") << QStringLiteral("IP:127.0.0.1")
            << QStringLiteral("missing.crt")
            << QStringLiteral("MQTT: нет связи с брокером: нет файла сертификата CA ");
    }

    void tlsTrustsOnlyAVerifiedBroker()
    {
        QFETCH(QString, signer);
        QFETCH(QString, serverName);
        QFETCH(QString, caFile);
        QFETCH(QString, notice);

        const QString folder = m_dir->path();
        // Both authorities are made for each row. The row's signer decides which of them signs the
        // broker's certificate, while caFile decides which one the publisher believes.
        QVERIFY(TestCertificates::makeAuthority(folder, QStringLiteral("own")));
        QVERIFY(TestCertificates::makeAuthority(folder, QStringLiteral("other")));
        QVERIFY(TestCertificates::makeServerCertificate(folder, signer, serverName));
        QVERIFY(
            startBroker(MosquittoBroker::Options{{},
                                                 m_dir->filePath(QStringLiteral("server.crt")),
                                                 m_dir->filePath(QStringLiteral("server.key"))}));
        MqttSubscriber subscriber;
        // Goes to the plain port, so the subscriber can look on even in the rows where the
        // certificate is refused.
        QVERIFY(subscribe(subscriber));

        MqttSettings settings = settingsFor(m_broker->tlsPort());
        settings.tls = true;
        // Left unset for an empty name, because joining it to the folder would give the folder's
        // own path and not "none".
        if (!caFile.isEmpty())
            settings.caFile = m_dir->filePath(caFile);
        // The folder has a new name in each run, so the table holds the notice up to the path and
        // the path is added here.
        if (caFile == QStringLiteral("missing.crt"))
            notice += settings.caFile;
        connectsOrNotices(settings, subscriber, notice);
    }
};

// Defines a main() of its own, so this test has to be a separate program from the payload test.
QTEST_GUILESS_MAIN(TestMqttPublisher)
#include "tst_mqttpublisher.moc"
