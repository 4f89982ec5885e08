// The monitor on a real broker: what a packet from the line becomes on it, what the broker
// tells of the monitor's end, and that a broker away, restarted or refusing costs the intake
// nothing.

#include "tests/support/WindowFixture.h"

#include "base/CodePage1251.h"
#include "base/IniFile.h"
#include "shell/NoticeLine.h"
#include "tests/mqtt/MosquittoBroker.h"
#include "tests/mqtt/MqttSubscriber.h"
#include "tests/mqtt/TestCertificates.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const char kNoBroker[] = "mosquitto is not installed (Debian package mosquitto)";
const QString kSimulator = QStringLiteral(INCUBATOR_SIM);
const QString kMonitor = QStringLiteral(INCUBATOR_MONITOR);

// Outputs 2 and 5 on, T1 37,5, T2 36,8, T3 29,6, humidity 54.
const QByteArray kPacket("\x12\x58\x02\x4D\x02\xDA\x01\xDC", 8);
const QDateTime kTime(QDate(2026, 12, 24), QTime(22, 58, 5), Qt::OffsetFromUTC, 3 * 3600);

// The entities' configs without commands: readings, outputs, alarms and diagnostics.
constexpr int kConfigs = 19;

// Quick enough that a restarted broker is found again within a second.
const MqttTiming kQuickTiming{std::chrono::seconds(30), std::chrono::milliseconds(100),
                              std::chrono::milliseconds(400)};

QJsonObject parsed(const QByteArray& payload)
{
    return QJsonDocument::fromJson(payload).object();
}

QJsonObject flags(bool t1, bool t2, bool humidity, bool noData)
{
    return {{QStringLiteral("t1"), t1},
            {QStringLiteral("t2"), t2},
            {QStringLiteral("humidity"), humidity},
            {QStringLiteral("no_data"), noData}};
}

// Home Assistant's configs that are objects with the device's name.
// Topics, not messages: a subscriber that reconnects while the configs come in receives the
// earlier ones again, kept by the broker.
int discoveryConfigs(const QList<MqttSubscriber::Received>& messages, const QString& name)
{
    QSet<QByteArray> topics;
    for (const MqttSubscriber::Received& message : messages) {
        if (!message.topic.startsWith("homeassistant/") || !message.topic.endsWith("/config"))
            continue;
        const QJsonObject config = parsed(message.payload);
        if (config.value(QStringLiteral("device")).toObject().value(QStringLiteral("name")) == name)
            topics.insert(message.topic);
    }
    return int(topics.size());
}

QByteArray mqttSection(int port, const QByteArray& more = {})
{
    return "[Mqtt]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(port) + "\r\n" + more;
}

} // namespace

class TestMqttMonitor : public QObject {
    Q_OBJECT

private:
    bool startBroker(const MosquittoBroker::Options& options = {})
    {
        m_broker = std::make_unique<MosquittoBroker>(m_brokerDir->path(), options);
        return m_broker->start();
    }

    // A broker that takes the user "monitor" with the password "right" alone.
    bool startBrokerWithLogin()
    {
        const QString passwords = m_brokerDir->filePath(u"passwords"_s);
        QProcess passwd;
        passwd.start(u"mosquitto_passwd"_s,
                     {u"-c"_s, u"-b"_s, passwords, u"monitor"_s, u"right"_s});
        return passwd.waitForFinished() && passwd.exitCode() == 0 &&
               startBroker({passwords, {}, {}});
    }

    bool subscribe(MqttSubscriber& subscriber, const QString& user = {},
                   const QString& password = {})
    {
        subscriber.connectTo(m_broker->port(), user, password);
        return QTest::qWaitFor([&] { return subscriber.subscribed(); }, 5000);
    }

    void send(MainWindow& form, const QByteArray& bytes)
    {
        const qsizetype before = form.session().sampleLog().lineCount();
        QVERIFY(m_f->pty.write(bytes));
        QTRY_VERIFY(form.session().sampleLog().lineCount() > before);
    }

    // The broker's notices on the window's notice line.
    static QStringList mqttNotices(MainWindow& form)
    {
        return form.findChild<NoticeLine*>()->notices().filter(QRegularExpression(u"^MQTT: "_s));
    }

    static QStringList stateTimes(const MqttSubscriber& subscriber)
    {
        QStringList times;
        for (const MqttSubscriber::Received& state : subscriber.messages("incubator/state"))
            times.append(parsed(state.payload).value(u"time"_s).toString());
        return times;
    }

    // A real monitor on its own settings file in its own folder, on the given port; started
    // through the wrapper's command line when there is one.
    QProcess* startMonitor(const QString& name, const QString& port, const QByteArray& mqtt,
                           const QStringList& wrapper = {})
    {
        if (!QDir(m_brokerDir->path()).mkpath(name))
            return nullptr;
        const QString settings = m_brokerDir->filePath(name + u'/' + name + QStringLiteral(".ini"));
        writeFile(settings, "[Incubator]\r\nName=" + name.toLatin1() +
                                "\r\n[ComPort1]\r\nPort=" + port.toLocal8Bit() +
                                "\r\nOpenStart=1\r\n[LogFile]\r\nTime=1\r\n" + mqtt);
        auto* monitor = new QProcess(this);
        const QStringList command =
            wrapper + QStringList{kMonitor, QStringLiteral("--config"), settings};
        monitor->start(command.first(), command.mid(1));
        if (!monitor->waitForStarted(5000))
            return nullptr;
        m_processes.append(monitor);
        return monitor;
    }

    // A simulator's pseudo-terminal; empty when it did not start.
    QString startSimulator(int rate)
    {
        auto* simulator = new QProcess(this);
        simulator->start(kSimulator, {QStringLiteral("--rate"), QString::number(rate)});
        if (!simulator->waitForReadyRead(5000))
            return {};
        m_processes.append(simulator);
        return QString::fromLocal8Bit(simulator->readLine().trimmed());
    }

private Q_SLOTS:
    void init()
    {
        if (MosquittoBroker::program().isEmpty())
            QSKIP(kNoBroker);
        m_f = std::make_unique<WindowFixture>();
        QVERIFY(m_f->dir.isValid());
        m_f->intervals.mqtt = kQuickTiming;
        m_f->clock.setNow(kTime);
        m_brokerDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_brokerDir->isValid());
    }

    void cleanup()
    {
        for (QProcess* process : std::as_const(m_processes)) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
        m_processes.clear();
        m_broker.reset();
        m_f.reset();
    }

    // One packet from the line: the state as the panels show it, the alarm flags it latched,
    // the phone's text of each event, and Home Assistant's device under the incubator's name.
    void packetsAlarmsAndEventsReachTheBroker()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        auto form =
            m_f->startWindow({}, CodePage1251::encode(u"[Incubator]\r\nName=Выводной\r\n"_s) +
                                     mqttSection(m_broker->port()));
        QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
        QTRY_COMPARE(discoveryConfigs(subscriber.messages(), QStringLiteral("Выводной")), kConfigs);
        QTRY_COMPARE(parsed(subscriber.last("incubator/alarm")), flags(false, false, false, false));

        send(*form, kPacket);
        QTRY_VERIFY(!subscriber.last("incubator/state").isEmpty());
        const QJsonObject state = parsed(subscriber.last("incubator/state"));
        QCOMPARE(state.value(QStringLiteral("time")).toString(),
                 QStringLiteral("2026-12-24T22:58:05+03:00"));
        QCOMPARE(state.value(QStringLiteral("t1")).toDouble(), 37.5);
        QCOMPARE(state.value(QStringLiteral("t2")).toDouble(), 36.8);
        QCOMPARE(state.value(QStringLiteral("t3")).toDouble(), 29.6);
        QCOMPARE(state.value(QStringLiteral("humidity")).toInt(), 54);
        QCOMPARE(state.value(QStringLiteral("out")).toString(), QStringLiteral("_2__5___"));
        QCOMPARE(state.value(QStringLiteral("outputs")).toArray(),
                 (QJsonArray{false, true, false, false, true, false, false, false}));
        QCOMPARE(state.value(QStringLiteral("alarms")).toObject(),
                 flags(false, false, false, false));
        QCOMPARE(state.value(u"checksum_errors"_s).toInt(), 0);
        QCOMPARE(state.size(), 9);

        // A T1 above its limit: the state carries the flag the packet latched, the alarm
        // topic the change, the event topic the phone's text.
        QSignalSpy told(&form->session(), &MonitorSession::eventTold);
        AlarmLimits limits;
        limits.t1High = 370;
        form->session().setLimits(limits);
        m_f->clock.advance(1);
        send(*form, kPacket);
        QTRY_COMPARE(parsed(subscriber.last("incubator/alarm")), flags(true, false, false, false));
        const QJsonObject alarmed = parsed(subscriber.last("incubator/state"));
        QCOMPARE(alarmed.value(QStringLiteral("time")).toString(),
                 QStringLiteral("2026-12-24T22:58:06+03:00"));
        QCOMPARE(alarmed.value(QStringLiteral("alarms")).toObject(),
                 flags(true, false, false, false));
        QTRY_COMPARE(told.size(), 1);
        const QString alarmText = told[0][1].value<NotifyMessage>().text;
        QTRY_COMPARE(subscriber.messages("incubator/event").size(), 1);
        QCOMPARE(QString::fromUtf8(subscriber.last("incubator/event")), alarmText);
        QVERIFY(alarmText.contains(QStringLiteral("Выводной")));

        // The user's reset takes the flag down on the broker too.
        form->session().resetAlarm(AlarmChannel::T1);
        QTRY_COMPARE(parsed(subscriber.last("incubator/alarm")), flags(false, false, false, false));

        // "Стоп" is an event of its own.
        form->session().stopReceiving();
        QTRY_COMPARE(subscriber.messages("incubator/event").size(), 2);
        QCOMPARE(QString::fromUtf8(subscriber.last("incubator/event")),
                 told.last()[1].value<NotifyMessage>().text);
    }

    // Missing data raises the flag on the broker; the next packet's state and the flags have
    // it down again.
    void missingDataIsAnAlarmOnTheBroker()
    {
        m_f->intervals.watchdogMs = 300;
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        auto form = m_f->startWindow("SignalOffData=1\r\nSignalOffDataSound=1\r\n",
                                     mqttSection(m_broker->port()));
        QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
        send(*form, kPacket);
        QTRY_COMPARE(parsed(subscriber.last("incubator/alarm")), flags(false, false, false, true));
        send(*form, kPacket);
        QTRY_COMPARE(parsed(subscriber.last("incubator/alarm")), flags(false, false, false, false));
        QCOMPARE(parsed(subscriber.last("incubator/state")).value(u"alarms"_s).toObject(),
                 flags(false, false, false, false));
    }

    // The controller falls silent, with the default settings (no warning, no sound): the
    // broker hears that the data link is down and that the data are missing, within the
    // watchdog's time and a second; the next packet brings both back.
    void aSilentControllerIsShownAsSilent()
    {
        m_f->intervals.watchdogMs = 500;
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        auto form = m_f->startWindow({}, mqttSection(m_broker->port()));
        QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
        send(*form, kPacket);
        QTRY_COMPARE(subscriber.last("incubator/link"), QByteArray("online"));
        QCOMPARE(parsed(subscriber.last("incubator/alarm")), flags(false, false, false, false));

        QElapsedTimer silent;
        silent.start();
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.last("incubator/link"), QByteArray("offline"), 1500);
        QTRY_COMPARE_WITH_TIMEOUT(parsed(subscriber.last("incubator/alarm")),
                                  flags(false, false, false, true), 1500);
        qInfo("offline and no_data after %lld ms of silence", silent.elapsed());
        // No warning was asked for: the window says nothing, the broker all the same.
        QVERIFY(!form->session().alarms().noData());

        m_f->clock.advance(10);
        send(*form, kPacket);
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.last("incubator/link"), QByteArray("online"), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(parsed(subscriber.last("incubator/alarm")),
                                  flags(false, false, false, false), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(stateTimes(subscriber).last(), u"2026-12-24T22:58:15+03:00"_s,
                                  2000);
    }

    // Whenever no data can come, the link is down: the port never opened, stopped by the
    // user, and the monitor's exit; a stop is no missing data.
    void theLinkIsDownWhenNoDataCanCome()
    {
        m_f->intervals.watchdogMs = 300;
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        QVERIFY(m_f->writeSettings("[ComPort1]\r\nPort=" + m_f->pty.slavePath().toLocal8Bit() +
                                   "\r\n" + mqttSection(m_broker->port())));
        auto form = std::make_unique<MainWindow>(m_f->context());
        QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
        QTRY_COMPARE(subscriber.last("incubator/link"), QByteArray("offline"));
        // Not opened: nothing is missing from a port nobody asked for.
        QTest::qWait(600);
        QCOMPARE(parsed(subscriber.last("incubator/alarm")), flags(false, false, false, false));

        const auto receive = [&] {
            QVERIFY(form->session().startReceiving());
            send(*form, kPacket);
            QTRY_COMPARE(subscriber.last("incubator/link"), QByteArray("online"));
        };
        receive();
        form->session().stopReceiving();
        QTRY_COMPARE(subscriber.last("incubator/link"), QByteArray("offline"));
        QTest::qWait(600);
        QCOMPARE(parsed(subscriber.last("incubator/alarm")), flags(false, false, false, false));

        receive();
        form->session().closeAtExit();
        form.reset();
        QTRY_COMPARE(subscriber.last("incubator/link"), QByteArray("offline"));
        QCOMPARE(subscriber.last("incubator/status"), QByteArray("offline"));
    }

    // "Сброс тревоги" from Home Assistant: a press on the broker resets a latched alarm with
    // Commands on, and does nothing without them.
    void theResetButtonWorksOnlyWithCommands_data()
    {
        QTest::addColumn<QByteArray>("commands");
        QTest::addColumn<bool>("resets");
        QTest::newRow("Commands=1") << QByteArray("Commands=1\r\n") << true;
        QTest::newRow("default") << QByteArray() << false;
    }

    void theResetButtonWorksOnlyWithCommands()
    {
        QFETCH(QByteArray, commands);
        QFETCH(bool, resets);
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        auto form = m_f->startWindow({}, mqttSection(m_broker->port(), commands));
        QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
        QTRY_COMPARE(discoveryConfigs(subscriber.messages(), u"Инкубатор"_s),
                     kConfigs + (resets ? 1 : 0));
        AlarmLimits limits;
        limits.t1High = 370;
        form->session().setLimits(limits);
        send(*form, kPacket);
        QTRY_COMPARE(parsed(subscriber.last("incubator/alarm")), flags(true, false, false, false));

        QCOMPARE(
            QProcess::execute(u"mosquitto_pub"_s,
                              {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(m_broker->port()),
                               u"-t"_s, u"incubator/command"_s, u"-m"_s, u"reset_alarms"_s}),
            0);
        if (resets) {
            QTRY_COMPARE(parsed(subscriber.last("incubator/alarm")),
                         flags(false, false, false, false));
            QVERIFY(!form->session().alarms().raised(AlarmChannel::T1));
            return;
        }
        QTest::qWait(800);
        QVERIFY(form->session().alarms().raised(AlarmChannel::T1));
        QCOMPARE(parsed(subscriber.last("incubator/alarm")), flags(true, false, false, false));
    }

    // Ten thousand presses while the controller sends: every packet reaches the log.
    void aFloodOfCommandsCostsTheIntakeNothing()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        auto form = m_f->startWindow({}, "[LogFile]\r\nTime=1\r\n" +
                                             mqttSection(m_broker->port(), "Commands=1\r\n"));
        QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
        QTRY_VERIFY(m_broker->log().contains(u"incubator/command"_s));
        QProcess flood;
        flood.start(u"mosquitto_pub"_s,
                    {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(m_broker->port()), u"-t"_s,
                     u"incubator/command"_s, u"-l"_s});
        QVERIFY(flood.waitForStarted());
        QByteArray presses;
        for (int i = 0; i < 10000; ++i)
            presses += "reset_alarms\n";
        flood.write(presses);
        flood.closeWriteChannel();
        int sent = 0;
        for (; sent < 20; ++sent) {
            m_f->clock.advance(1);
            send(*form, kPacket);
            QTest::qWait(50);
        }
        QVERIFY(flood.state() == QProcess::NotRunning || flood.waitForFinished(20000));
        QCOMPARE(flood.exitCode(), 0);
        QCOMPARE(form->session().sampleLog().lineCount(), sent);
        QVERIFY(form->session().runSaveStep());
        QCOMPARE(readFile(form->session().statistics().todaysFilePath()).count("T1="), sent);
    }

    // The broker away for a while: every packet reaches the log and the daily file once, the
    // notice comes and goes, and the monitor is back online with its discovery configs.
    void aBrokerAwayCostsTheIntakeNothing()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        auto form = m_f->startWindow({}, "[LogFile]\r\nTime=1\r\n" + mqttSection(m_broker->port()));
        QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
        QTRY_COMPARE(discoveryConfigs(subscriber.messages(), QStringLiteral("Инкубатор")),
                     kConfigs);

        int sent = 0;
        for (; sent < 5; ++sent)
            send(*form, kPacket);
        m_broker->stop();
        QTRY_COMPARE(mqttNotices(*form).size(), 1);
        QVERIFY(mqttNotices(*form).first().startsWith(u"MQTT: нет связи с брокером: "_s));
        QTRY_VERIFY(!form->session().publisher().isConnected());
        subscriber.clear();
        for (int second = 0; second < 20; ++second, ++sent) {
            m_f->clock.advance(1);
            send(*form, kPacket);
            QTest::qWait(1000);
        }
        QCOMPARE(form->session().sampleLog().lineCount(), sent);
        QCOMPARE(mqttNotices(*form).size(), 1);

        QVERIFY(m_broker->start());
        QTRY_VERIFY_WITH_TIMEOUT(form->session().publisher().isConnected(), 5000);
        QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
        QTRY_COMPARE(discoveryConfigs(subscriber.messages(), u"Инкубатор"_s), kConfigs);
        QTRY_VERIFY(mqttNotices(*form).isEmpty());
        // What was kept while away is the latest state, not a queue of them.
        MqttSubscriber late;
        QVERIFY(subscribe(late));
        QTRY_COMPARE(stateTimes(late), QStringList{u"2026-12-24T22:58:25+03:00"_s});
        for (int more = 0; more < 3; ++more, ++sent)
            send(*form, kPacket);
        QTRY_VERIFY(stateTimes(subscriber).count(u"2026-12-24T22:58:25+03:00"_s) >= 3);
        QCOMPARE(stateTimes(subscriber).count(),
                 stateTimes(subscriber).count(u"2026-12-24T22:58:25+03:00"_s));

        QVERIFY(form->session().runSaveStep());
        const QList<QByteArray> lines =
            readFile(form->session().statistics().todaysFilePath()).split('\n');
        QStringList seconds;
        for (const QByteArray& line : lines)
            if (line.startsWith("T1="))
                seconds.append(QString::fromLatin1(line.trimmed().split(' ').last()));
        QCOMPARE(seconds.size(), sent);
        QCOMPARE(seconds.first(), QStringLiteral("22:58:05"));
        // Each second once but the first and the last, which have more packets.
        QCOMPARE(seconds.count(u"22:58:05"_s), 5);
        QCOMPARE(seconds.count(u"22:58:25"_s), 4);
        QCOMPARE(seconds.removeDuplicates(), 7);
    }

    // A refused login shows once with the broker's reason; the packets go on to the log.
    void aRefusedLoginIsNoticedAndTheIntakeGoesOn()
    {
        QVERIFY(startBrokerWithLogin());
        auto form = m_f->startWindow(
            {}, mqttSection(m_broker->port(), "User=monitor\r\nPassword=wrong\r\n"));
        const QString notice = QStringLiteral("MQTT: нет связи с брокером: нет доступа: брокер не "
                                              "принял имя пользователя или пароль");
        QTRY_COMPARE(mqttNotices(*form), QStringList{notice});
        for (int packet = 0; packet < 3; ++packet)
            send(*form, kPacket);
        QCOMPARE(form->session().sampleLog().lineCount(), 3);
        QCOMPARE(mqttNotices(*form), QStringList{notice});
        QVERIFY(!form->session().publisher().isConnected());
        // The password stays its owner's alone.
        QCOMPARE(QFileInfo(m_f->settingsPath()).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    // TLS to the broker: the monitor trusts the authority of its CaFile and no other; a broker
    // it refuses shows once as the notice with the reason, and the packets go on to the log
    // and the daily file.
    void tlsTrustsOnlyTheBrokerOfItsAuthority_data()
    {
        QTest::addColumn<QString>("signer");
        QTest::addColumn<QString>("notice"); // empty: online
        QTest::newRow("the own authority") << u"own"_s << QString();
        QTest::newRow("another authority")
            << u"other"_s
            << u"MQTT: нет связи с брокером: ошибка TLS: сертификат брокера не прошёл проверку"_s;
    }

    void tlsTrustsOnlyTheBrokerOfItsAuthority()
    {
        QFETCH(QString, signer);
        QFETCH(QString, notice);
        const QString folder = m_brokerDir->path();
        QVERIFY(TestCertificates::makeAuthority(folder, u"own"_s));
        QVERIFY(TestCertificates::makeAuthority(folder, u"other"_s));
        QVERIFY(TestCertificates::makeServerCertificate(folder, signer, u"IP:127.0.0.1"_s));
        QVERIFY(startBroker(
            {{}, m_brokerDir->filePath(u"server.crt"_s), m_brokerDir->filePath(u"server.key"_s)}));
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        auto form = m_f->startWindow(
            {},
            "[LogFile]\r\nTime=1\r\n" +
                mqttSection(m_broker->tlsPort(),
                            "Tls=1\r\nCaFile=" +
                                QFile::encodeName(m_brokerDir->filePath(u"own.crt"_s)) + "\r\n"));
        if (notice.isEmpty()) {
            QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
            send(*form, kPacket);
            QTRY_COMPARE(parsed(subscriber.last("incubator/state")).value(u"t1"_s).toDouble(),
                         37.5);
            QVERIFY(mqttNotices(*form).isEmpty());
            return;
        }
        QTRY_COMPARE(mqttNotices(*form), QStringList{notice});
        for (int packet = 0; packet < 3; ++packet) {
            m_f->clock.advance(1);
            send(*form, kPacket);
        }
        QCOMPARE(form->session().sampleLog().lineCount(), 3);
        QVERIFY(form->session().runSaveStep());
        QCOMPARE(readFile(form->session().statistics().todaysFilePath()).count("T1="), 3);
        QCOMPARE(mqttNotices(*form), QStringList{notice});
        QVERIFY(!form->session().publisher().isConnected());
        QVERIFY(subscriber.messages("incubator/status").isEmpty());
    }

    // "Настройки": the group "MQTT" beside the classic controls, overlapping none; "Да" puts
    // the broker in force at once and stores it, the password in a file of the owner's alone.
    void theSettingsDialogPutsTheBrokerInForce()
    {
        QVERIFY(startBrokerWithLogin());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber, u"monitor"_s, u"right"_s));
        auto form = m_f->startWindow();
        QVERIFY(!form->session().publisher().settings().on());

        QString checked;
        m_f->prompts.whileModal = [&](QDialog& dialog) {
            auto* group = dialog.findChild<QGroupBox*>(u"GroupBoxMqtt"_s);
            QVERIFY(group);
            QVERIFY(dialog.rect().contains(group->geometry()));
            for (const QWidget* other : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(other == group || !other->geometry().intersects(group->geometry()),
                         qPrintable(other->objectName()));
            dialog.findChild<QLineEdit*>(u"EditMqttHost"_s)->setText(u"127.0.0.1"_s);
            dialog.findChild<QSpinBox*>(u"UpDwMqttPort"_s)->setValue(m_broker->port());
            dialog.findChild<QLineEdit*>(u"EditMqttUser"_s)->setText(u"monitor"_s);
            dialog.findChild<QLineEdit*>(u"EditMqttPassword"_s)->setText(u"right"_s);
            dialog.findChild<QLineEdit*>(u"EditMqttTopic"_s)->setText(u"hatcher"_s);
            dialog.findChild<QPushButton*>(u"BtnMqttCheck"_s)->click();
            auto* answer = dialog.findChild<QLabel*>(u"LbMqttAnswer"_s);
            QTRY_VERIFY(answer->text().startsWith(u"Соединение"_s));
            checked = answer->text();
            dialog.findChild<QPushButton*>(u"BtnYes"_s)->click();
        };
        form->findChild<QAction*>(u"NSettings"_s)->trigger();
        m_f->prompts.whileModal = {};
        QCOMPARE(checked, u"Соединение с брокером установлено."_s);

        QTRY_COMPARE(subscriber.last("hatcher/status"), QByteArray("online"));
        send(*form, kPacket);
        QTRY_VERIFY(!subscriber.last("hatcher/state").isEmpty());
        const IniFile file(m_f->settingsPath());
        QCOMPARE(file.readString(u"Mqtt", u"Host", {}), u"127.0.0.1"_s);
        QCOMPARE(file.readString(u"Mqtt", u"Password", {}), u"right"_s);
        QCOMPARE(file.readString(u"Mqtt", u"Topic", {}), u"hatcher"_s);
        QCOMPARE(QFile::permissions(m_f->settingsPath()) & QFile::Permissions(0x7077),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    // A topic that cannot be published is refused at "Да", before anything is stored or put
    // in force; the field itself takes no "+" or "#".
    void theSettingsDialogRefusesATopicThatCannotBePublished()
    {
        auto form = m_f->startWindow();
        m_f->prompts.whileModal = [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(u"EditMqttHost"_s)->setText(u"127.0.0.1"_s);
            auto* topic = dialog.findChild<QLineEdit*>(u"EditMqttTopic"_s);
            topic->clear();
            QTest::keyClicks(topic, u"a/+/#"_s);
            QCOMPARE(topic->text(), u"a//"_s);
            topic->clear();
            dialog.findChild<QPushButton*>(u"BtnYes"_s)->click();
            dialog.reject();
        };
        form->findChild<QAction*>(u"NSettings"_s)->trigger();
        m_f->prompts.whileModal = {};
        QVERIFY2(m_f->prompts.shown.filter(u"Тема не указана"_s).size() == 1,
                 qPrintable(m_f->prompts.shown.join(u'\n')));
        QVERIFY(!form->session().publisher().settings().on());
        QCOMPARE(IniFile(m_f->settingsPath()).readString(u"Mqtt", u"Host", {}), QString());
    }

    // The real program's end as the broker tells it. Ended in order, it says "offline"
    // itself; killed, its socket is closed by the system and the broker publishes the will
    // at once; frozen (a hung PC, a cable pulled), only the product's keep-alive of 30 s
    // gives it away, which the broker checks in coarse steps: 1.5 times it and a few seconds.
    void theBrokerTellsTheMonitorsEnd_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("notBeforeMs");
        QTest::addColumn<int>("withinMs");
        QTest::newRow("orderly exit") << int(SIGTERM) << 0 << 3000;
        QTest::newRow("kill -9") << int(SIGKILL) << 0 << 3000;
        QTest::newRow("frozen") << int(SIGSTOP) << 30000 << 60000;
    }

    void theBrokerTellsTheMonitorsEnd()
    {
        QFETCH(int, signal);
        QFETCH(int, notBeforeMs);
        QFETCH(int, withinMs);
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        const QString link = startSimulator(5);
        QVERIFY(!link.isEmpty());
        QProcess* monitor =
            startMonitor(u"setter"_s, link, mqttSection(m_broker->port(), "Topic=setter\r\n"));
        QVERIFY(monitor);
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.last("setter/status"), QByteArray("online"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!subscriber.last("setter/state").isEmpty(), 10000);

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::kill(pid_t(monitor->processId()), signal), 0);
        // The broker's log tells a will that came late from one that never came.
        QTRY_VERIFY2_WITH_TIMEOUT(subscriber.last("setter/status") == "offline",
                                  qPrintable(m_broker->log()), withinMs);
        QVERIFY2(clock.elapsed() >= notBeforeMs, qPrintable(QString::number(clock.elapsed())));
        if (signal == SIGTERM) {
            // Its goodbye said, it may have ended already.
            QVERIFY(monitor->state() == QProcess::NotRunning || monitor->waitForFinished(10000));
            QCOMPARE(monitor->exitCode(), 0);
            // Said before the goodbye; a monitor that dies leaves its last word on the link,
            // and the status alone tells Home Assistant that nothing is known any more.
            QCOMPARE(subscriber.last("setter/link"), QByteArray("offline"));
        }
    }

    // A broker's name whose lookup hangs (a name server that never answers): the window's
    // exit does not wait for it. The broker, if it is ever reached, publishes the will.
    void anExitDoesNotWaitForTheBrokersNameLookup()
    {
        // The monitor in a network of its own, whose one name server takes all of a minute
        // not to answer.
        const QString resolver = m_brokerDir->filePath(u"resolv.conf"_s);
        writeFile(resolver, "nameserver 192.0.2.1\noptions timeout:60 attempts:1\n");
        const QStringList isolated{u"unshare"_s,
                                   u"-rnm"_s,
                                   u"sh"_s,
                                   u"-c"_s,
                                   u"mount --bind \"$0\" /etc/resolv.conf && ip link set lo up && "
                                   "ip route add default dev lo && exec \"$@\""_s,
                                   resolver};
        QProcess probe;
        probe.start(isolated.first(), isolated.mid(1) + QStringList{u"true"_s});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            QSKIP("no private network and mount namespace here (unshare -rnm, ip)");

        const QString link = startSimulator(5);
        QVERIFY(!link.isEmpty());
        QProcess* monitor =
            startMonitor(u"setter"_s, link, "[Mqtt]\r\nHost=broker.example.net\r\n", isolated);
        QVERIFY(monitor);
        // Started, with the lookup under way.
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += monitor->readAllStandardError()).contains("Started"),
                                 10000);
        QTest::qWait(1000);
        QCOMPARE(monitor->state(), QProcess::Running);

        QElapsedTimer clock;
        clock.start();
        monitor->terminate();
        QVERIFY2(monitor->waitForFinished(5000), qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(monitor->exitCode(), 0);
    }

    // Two incubators, two profiles, one broker: each under its own topic, each with its own
    // files, neither in the other's.
    void twoMonitorsPublishUnderTheirOwnTopics()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        const QStringList names{QStringLiteral("setter"), QStringLiteral("hatcher")};
        for (const QString& name : names) {
            const QString link = startSimulator(5);
            QVERIFY(!link.isEmpty());
            QVERIFY(startMonitor(
                name, link, mqttSection(m_broker->port(), "Topic=" + name.toLatin1() + "\r\n")));
        }
        for (const QString& name : names) {
            const QByteArray topic = name.toLatin1();
            QTRY_COMPARE_WITH_TIMEOUT(subscriber.last(topic + "/status"), QByteArray("online"),
                                      10000);
            QTRY_VERIFY_WITH_TIMEOUT(subscriber.messages(topic + "/state").size() >= 5, 10000);
            QTRY_COMPARE(discoveryConfigs(subscriber.messages(), name), kConfigs);
        }
        for (QProcess* process : std::as_const(m_processes))
            process->terminate();
        for (QProcess* process : std::as_const(m_processes))
            QVERIFY(process->state() == QProcess::NotRunning || process->waitForFinished(10000));
        for (const QString& name : names) {
            QCOMPARE(subscriber.last(name.toLatin1() + "/status"), QByteArray("offline"));
            const QDir folder(m_brokerDir->filePath(name));
            QVERIFY(folder.exists(QStringLiteral("log/monitor.log")));
            // Each profile's daily file, in its own folder.
            QVERIFY(!folder.entryList({QStringLiteral("*.ini")}).isEmpty());
            QVERIFY(!QDir(folder.filePath(QStringLiteral("log")))
                         .entryList({QStringLiteral("*.txt")})
                         .isEmpty());
        }
        // Nothing of either beside the broker's own files.
        const QStringList top =
            QDir(m_brokerDir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(top, (QStringList{QStringLiteral("hatcher"), QStringLiteral("setter")}));
    }

    // Two incubators whose topics are in Cyrillic: two devices in Home Assistant, no config
    // and no unique id shared.
    void twoCyrillicTopicsAreTwoDevices()
    {
        QVERIFY(startBroker());
        MqttSubscriber subscriber;
        QVERIFY(subscribe(subscriber));
        const QStringList topics{u"выводной"_s, u"закладка"_s};
        for (int i = 0; i < topics.size(); ++i) {
            const QString link = startSimulator(5);
            QVERIFY(!link.isEmpty());
            QVERIFY(startMonitor(u"m%1"_s.arg(i), link,
                                 mqttSection(m_broker->port(),
                                             "Topic=" + CodePage1251::encode(topics[i]) + "\r\n")));
        }
        for (int i = 0; i < topics.size(); ++i)
            QTRY_COMPARE_WITH_TIMEOUT(discoveryConfigs(subscriber.messages(), u"m%1"_s.arg(i)),
                                      kConfigs, 10000);
        QSet<QString> devices;
        QSet<QString> uniqueIds;
        QSet<QByteArray> configTopics;
        for (const MqttSubscriber::Received& message : subscriber.messages()) {
            if (!message.topic.endsWith("/config") || message.payload.isEmpty())
                continue;
            const QJsonObject config = parsed(message.payload);
            devices.insert(config[u"device"_s][u"identifiers"_s][0].toString());
            uniqueIds.insert(config[u"unique_id"_s].toString());
            configTopics.insert(message.topic);
        }
        QCOMPARE(devices.size(), 2);
        QCOMPARE(configTopics.size(), 2 * kConfigs);
        QCOMPARE(uniqueIds.size(), 2 * kConfigs);
        for (const QString& topic : topics)
            QTRY_COMPARE(subscriber.last((topic + u"/link"_s).toUtf8()), QByteArray("online"));
    }

private:
    std::unique_ptr<WindowFixture> m_f;
    std::unique_ptr<QTemporaryDir> m_brokerDir;
    std::unique_ptr<MosquittoBroker> m_broker;
    QList<QProcess*> m_processes;
};

QTEST_MAIN(TestMqttMonitor)
#include "tst_mqttmonitor.moc"
