/*
 * Checks what TrayIcon sends to the desktop's notification service and how it takes the clicks
 * that come back, without touching the real desktop. initTestCase starts a private dbus-daemon,
 * puts its address in the environment and registers a fake service there; this has to happen
 * before anything uses the session bus. The tray and the fake live in one process but on separate
 * connections, so calls and answers travel through the daemon and need the event loop to run. The
 * tests show balloons, wait for the calls to arrive and compare what the fake recorded.
 */
#include "alarms/AlarmState.h"
#include "alarms/AlarmTimers.h"
#include "intake/ReadingPanels.h"
#include "shell/TrayIcon.h"
#include "translations/InterfaceLanguage.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Serves as the name claimed on the bus and also as the interface of the signal sent in the click
// test, since the notification specification uses one name for both.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kAppId = QStringLiteral("io.github.incubator_monitor.incubator_monitor");

// A session bus of the test's own, so that nothing reaches the desktop the tests run on.
const char* const kBusConfig = R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

/// The desktop's notification service, as far as a client sees it: it records every Notify
/// and answers with the id a real one gives (the replaced one, or a new one).
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The arguments of one Notify call, apart from the first, and the id it was answered with.
    // Notify fills the members by position, so their order here counts.
    struct Notification {
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
        uint id;
    };
    // In order of arrival. The tests wait for its size and then read it by index.
    QList<Notification> received;

public Q_SLOTS:
    // Exported to the bus by its C++ types: uint, QStringList and QVariantMap become u, as and
    // a{sv}. With a changed parameter type, a client's Notify would no longer match.
    uint Notify(const QString&, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout)
    {
        // Counting up before use makes the first id 1, because 0 means that nothing is replaced. A
        // first call with 0 gets 1, a call that replaces 1 gets 1 again, and the next new one gets
        // 2.
        const uint id = replacesId != 0 ? replacesId : ++m_lastId;
        received.append({replacesId, appIcon, summary, body, actions, hints, timeout, id});
        return id;
    }

private:
    // Not reset between tests, so a new notification never gets the id of one from an earlier
    // test.
    uint m_lastId = 0;
};

class TestDesktopNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kBusConfig);
        // Closed before the daemon starts, so that the configuration has left the buffer and can
        // be read.
        file.close();
        // --nofork keeps the daemon a child of this process, so that the kill at the end reaches
        // it. --print-address is needed because the configuration names just a folder to listen
        // in, and the daemon picks the socket's name.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        QVERIFY2(m_daemon.waitForStarted(), "dbus-daemon is needed (package dbus-daemon)");
        QVERIFY(m_daemon.waitForReadyRead(10000));
        const QByteArray address = m_daemon.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Read by the program's own session bus connection, made at its first use.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // A named connection of its own makes the fake a separate peer on the bus, apart from the
        // program's session bus connection.
        m_serviceBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("service")));
        QVERIFY(m_serviceBus->isConnected());
        // The object comes before the name: once the name is taken a client may call, and the
        // object has to be there to answer.
        QVERIFY(m_serviceBus->registerObject(kPath, &m_service, QDBusConnection::ExportAllSlots));
        QVERIFY(m_serviceBus->registerService(kService));
        QVERIFY(!TrayIcon::balloonsVisible());
    }

    void cleanupTestCase()
    {
        // A connection stays open while a QDBusConnection object still refers to it, so this one
        // is dropped before disconnecting by name. The daemon goes last, when the fake has left
        // the bus.
        m_serviceBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // Runs before each test and each data row, so the counts of received calls start from zero.
    void init() { m_service.received.clear(); }

    void alarmIsACriticalNotification()
    {
        TrayIcon tray(QIcon(), &m_menu);
        QSignalSpy shown(&tray, &TrayIcon::balloonShown);
        tray.showWarning(QStringLiteral("Температура T1"),
                         QStringLiteral("За пределами допустимых значений!"), 10);
        // The call reaches the fake only when the event loop runs, which QTRY_COMPARE does while
        // it waits. A plain comparison here would still see an empty list.
        QTRY_COMPARE(m_service.received.size(), 1);
        const FakeNotificationService::Notification& got = m_service.received.first();
        QCOMPARE(got.summary, QStringLiteral("Температура T1"));
        QCOMPARE(got.body, QStringLiteral("За пределами допустимых значений!"));
        // The names the package installs the icon and the desktop entry under.
        QCOMPARE(got.appIcon, kAppId);
        // In the notification specification 2 is critical and 1, expected of the other balloons
        // below, is normal.
        QCOMPARE(got.hints.value(QStringLiteral("urgency")).toInt(), 2);
        QCOMPARE(got.hints.value(QStringLiteral("desktop-entry")).toString(), kAppId);
        // The icon itself goes along, for a program not installed where the theme has it.
        QVERIFY(got.hints.contains(QStringLiteral("image-data")));
        // showWarning takes seconds and the bus milliseconds, so 10 becomes 10000.
        QCOMPARE(got.timeout, 10000);
        // The action with the key default is the one a click on the notification itself invokes,
        // so it must be offered for clicks to come back.
        QVERIFY(got.actions.contains(QStringLiteral("default")));
        QCOMPARE(got.replacesId, 0u);
        // The window's status line keeps its copy.
        QCOMPARE(shown.size(), 1);
    }

    void otherBalloonsAreNormal()
    {
        TrayIcon tray(QIcon(), &m_menu);
        tray.showBalloon(QStringLiteral("Монитор инкубатора"), QStringLiteral("Порт открыт"),
                         TrayIcon::BalloonIcon::Information, 5);
        QTRY_COMPARE(m_service.received.size(), 1);
        QCOMPARE(m_service.received.first().hints.value(QStringLiteral("urgency")).toInt(), 1);
    }

    void sameCauseReplacesItsNotification()
    {
        TrayIcon tray(QIcon(), &m_menu);
        const QString text = QStringLiteral("За пределами допустимых значений!");
        // The blink shows an alarm again before the service has answered the first call.
        tray.showWarning(QStringLiteral("Температура T1"), text, 10);
        // No event loop runs between the two calls, so the id of the first is not known yet. The
        // second must still replace it, which means that the tray has to wait for the answer
        // before sending.
        tray.showWarning(QStringLiteral("Температура T1"), text, 10);
        QTRY_COMPARE(m_service.received.size(), 2);
        // Same text as T1 but another title, and a notification of its own is expected: the title
        // tells the causes apart.
        tray.showWarning(QStringLiteral("Температура T2"), text, 10);
        tray.showWarning(QStringLiteral("Внимание!"), QStringLiteral("Нет данных от инкубатора."),
                         10);
        QTRY_COMPARE(m_service.received.size(), 4);
        // Two other notifications have come in between, so the id must be remembered for each
        // title and not just for the latest.
        tray.showWarning(QStringLiteral("Температура T1"), text, 10);
        QTRY_COMPARE(m_service.received.size(), 5);

        // With n as the first id, the ids given are n, n, n+1, n+2, n, and the replaced ones 0, n,
        // 0, 0, n.
        const auto& got = m_service.received;
        QCOMPARE(got[1].replacesId, got[0].id);
        QCOMPARE(got[2].replacesId, 0u);
        QCOMPARE(got[3].replacesId, 0u);
        QCOMPARE(got[4].replacesId, got[0].id);
    }

    void aLatchedAlarmIsOneNotificationForAMinuteOfBlinking()
    {
        TrayIcon tray(QIcon(), &m_menu);
        AlarmState state;
        QWidget window;
        ReadingPanels panels(&window);
        AlarmTimers signalling(state, panels, &window);
        // Between them the two slots must emit balloonShown at every blink, yet send a single
        // Notify over the whole minute.
        connect(&signalling, &AlarmTimers::balloonRequested, &tray, &TrayIcon::showWarning);
        connect(&signalling, &AlarmTimers::balloonRepeated, &tray, &TrayIcon::repeatWarning);
        QSignalSpy shown(&tray, &TrayIcon::balloonShown);
        AlarmTrips trips;
        trips.t1 = true;
        state.latch(trips);
        // The blink's minute, tick by tick, each answer of the service let in.
        for (int tick = 0; tick < 60000 / AlarmTimers::kBlinkIntervalMs; ++tick) {
            // Called by hand instead of by a timer, so the minute of blinking passes in little
            // more than the short waits below.
            signalling.blinkTick();
            QTest::qWait(1);
        }
        // Gives a surplus Notify time to arrive; counting at once could miss it and pass.
        QTest::qWait(200);
        QCOMPARE(m_service.received.size(), 1);
        QCOMPARE(m_service.received.first().summary, QStringLiteral("Температура T1"));
        // The window's own line is told at every blink, so it keeps the alarm shown.
        QCOMPARE(shown.size(), 60000 / AlarmTimers::kBlinkIntervalMs);
    }

    void aNamedIncubatorIsInTheTitle()
    {
        TrayIcon tray(QIcon(), &m_menu);
        // The name goes before the title with a colon and a space, in the notification and in the
        // status line's copy alike.
        tray.setIncubatorName(QStringLiteral("Выводной"));
        QSignalSpy shown(&tray, &TrayIcon::balloonShown);
        tray.showWarning(QStringLiteral("Температура T1"),
                         QStringLiteral("За пределами допустимых значений!"), 10);
        QTRY_COMPARE(m_service.received.size(), 1);
        QCOMPARE(m_service.received.first().summary, QStringLiteral("Выводной: Температура T1"));
        QCOMPARE(shown.first().first().toString(), QStringLiteral("Выводной: Температура T1"));
    }

    void theActionIsNamedInTheInterfacesLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("Russian") << QStringLiteral("ru") << QStringLiteral("Показать");
        QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("Show");
    }

    // The click's action goes with the name a service that lists actions shows for it.
    void theActionIsNamedInTheInterfacesLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        // In place before the tray is made and kept until the slot ends, so it covers the sending
        // of the balloon and is gone before the next row.
        const InterfaceLanguage installed(language);
        TrayIcon tray(QIcon(), &m_menu);
        tray.showBalloon(QStringLiteral("Incubator monitor"), QStringLiteral("Port open"),
                         TrayIcon::BalloonIcon::Information, 5);
        QTRY_COMPARE(m_service.received.size(), 1);
        // Actions travel as pairs of key and label. The key default is the same in both languages,
        // and only the label is translated.
        QCOMPARE(m_service.received.first().actions,
                 (QStringList{QStringLiteral("default"), name}));
    }

    void clickOnOurNotificationShowsTheWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<bool>("clicked");
        QTest::newRow("a click on ours") << QStringLiteral("default") << true << true;
        QTest::newRow("another action on ours") << QStringLiteral("close") << true << false;
        // ActionInvoked is broadcast, so the tray also hears of clicks on notifications of other
        // programs and has to go by the id.
        QTest::newRow("a click on another program's")
            << QStringLiteral("default") << false << false;
    }

    void clickOnOurNotificationShowsTheWindow()
    {
        QFETCH(QString, action);
        QFETCH(bool, ours);
        QFETCH(bool, clicked);
        TrayIcon tray(QIcon(), &m_menu);
        QSignalSpy balloonClicked(&tray, &TrayIcon::balloonClicked);
        tray.showWarning(QStringLiteral("Внимание!"), QStringLiteral("Нет данных от инкубатора."),
                         10);
        QTRY_COMPARE(m_service.received.size(), 1);
        // Let the answer with the id reach the tray.
        QTest::qWait(50);
        // The latest id plus 100 is beyond those the fake has handed out, so it passes for another
        // program's notification.
        const uint id = m_service.received.first().id + (ours ? 0 : 100);
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
        signal << id << action;
        // Goes out on the connection that owns the service's name, so it has the sender a client
        // of that service listens for.
        QVERIFY(m_serviceBus->send(signal));
        if (clicked) {
            QTRY_COMPARE(balloonClicked.size(), 1);
        } else {
            QTest::qWait(200);
            QCOMPARE(balloonClicked.size(), 0);
        }
    }

    void busWithoutAServiceShowsOnlyTheStatusLine()
    {
        // Gives up just the name. The connection and the object stay, so registering the name
        // again brings the fake back.
        QVERIFY(m_serviceBus->unregisterService(kService));
        TrayIcon tray(QIcon(), &m_menu);
        QSignalSpy shown(&tray, &TrayIcon::balloonShown);
        tray.showWarning(QStringLiteral("Внимание!"), QStringLiteral("Нет данных от инкубатора."),
                         10);
        // Compared without waiting: balloonShown has to be emitted within showWarning itself,
        // whether or not a service is there.
        QCOMPARE(shown.size(), 1);
        QTest::qWait(200);
        QVERIFY(m_service.received.isEmpty());
        // Takes the name back, since a test that runs after this one would otherwise find no
        // service.
        QVERIFY(m_serviceBus->registerService(kService));
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    // A pointer, because the connection can be made only after the daemon has printed its address,
    // and has to be dropped before the daemon is stopped.
    std::unique_ptr<QDBusConnection> m_serviceBus;
    FakeNotificationService m_service;
    // Each tray is given its address; as a member it outlives the trays, which are local to the
    // tests.
    QMenu m_menu;
};

QTEST_MAIN(TestDesktopNotifications)
#include "tst_desktopnotifications.moc"
