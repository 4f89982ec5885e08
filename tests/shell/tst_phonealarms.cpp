/*
 * Runs the main window on a serial line and checks the notifications it posts to a local HTTP
 * server, which takes the place of ntfy and Telegram. Packets come from a simulator process or
 * from a pseudo-terminal the test writes to. Either way m_link holds the port's path, which
 * startWindow writes into the settings file before it builds the window, so m_link must be final
 * by then. The tests then compare the server's recorded requests with the window's samples, alarms
 * and notices. The fixture is new for each test, while the server and the process object are
 * shared and put back in order by init and cleanup.
 */
#include "tests/support/WindowFixture.h"

#include "alarms/AlarmState.h"
#include "alarms/NoDataWatchdog.h"
#include "alarms/PhoneNotifier.h"
#include "base/IniFile.h"
#include "intake/ComPort.h"
#include "intake/ReadingPanel.h"
#include "samples/SampleLog.h"
#include "session/MonitorSession.h"
#include "shell/MainWindow.h"
#include "shell/NoticeLine.h"
#include "shell/TrayIcon.h"
#include "tests/support/LocalHttpServer.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// The path part of NtfyUrl, so it comes back as the target of a request sent to ntfy.
const QString kTopic = QStringLiteral("/incubator");

// A short write counts as a failure too. The file is opened without text mode, so the \r\n in the
// settings and the journal reach the disk unchanged.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Callers take lines with value(), which gives an empty string past the end, so a message that is
// too short fails its comparison and does not index out of range.
QStringList linesOf(const LocalHttpServer::Request& request)
{
    return QString::fromUtf8(request.body).split(u'\n');
}

} // namespace

// The whole road of an alarm: the simulated controller, the real window, a phone's server.
class TestPhoneAlarms : public QObject {
    Q_OBJECT

private:
    // Starts the simulator on the link m_link, with the given options.
    bool startSimulator(const QStringList& options = {QStringLiteral("--rate"),
                                                      QStringLiteral("20")})
    {
        m_simulator.start(QStringLiteral(INCUBATOR_SIM),
                          QStringList{QStringLiteral("--link"), m_link} + options);
        // The checks run in this order and stop at the first that fails: the process is up, a
        // whole line arrives within five seconds, and that line names a pseudo-terminal. Waiting
        // for the line keeps the window from being started before the simulator has announced its
        // port.
        return m_simulator.waitForStarted() &&
               QTest::qWaitFor([this] { return m_simulator.canReadLine(); }, 5000) &&
               m_simulator.readLine().startsWith("/dev/pts/");
    }

    // The wait matters to a test that starts the simulator again, because a QProcess still running
    // refuses a second start. With no process running the call does nothing, so cleanup can make
    // it after every test.
    void stopSimulator()
    {
        m_simulator.terminate();
        m_simulator.waitForFinished();
    }

    // The window, its port on the simulator's link, its messages going to the local server;
    // more lines of the port's section, and more sections.
    std::unique_ptr<MainWindow> startWindow(const QByteArray& portLines = {},
                                            const QByteArray& sections = {})
    {
        // The place of each argument decides its section: portLines come before [Notify] and so
        // belong to [ComPort1], while sections begins inside [Notify]. A first line without a
        // heading, such as TelegramApi=, therefore adds to [Notify], and other settings must bring
        // their own heading, such as [Alarm].
        const QByteArray settings = "[ComPort1]\r\nPort=" + m_link.toLocal8Bit() +
                                    "\r\nOpenStart=1\r\nAutoReconnect=1\r\n" + portLines +
                                    "[Notify]\r\nNtfyUrl=" + m_server.baseUrl().toLatin1() +
                                    kTopic.toLatin1() + "\r\n" + sections;
        if (!writeFile(m_f->settingsPath(), settings))
            return nullptr;
        // A sixth of the product's silence and a tenth of its reconnection interval.
        m_f->intervals = {NoDataWatchdog::kIntervalMs / 6, ComPort::kReconnectInterval / 10};
        // The time-out of one request, then the shortest and the longest pause between attempts.
        // The waits in the tests for a hanging and for a closed server are sized to these values.
        m_f->intervals.delivery = {std::chrono::milliseconds(2000), std::chrono::milliseconds(100),
                                   std::chrono::milliseconds(400)};
        return std::make_unique<MainWindow>(m_f->context());
    }

    // The window must have a NoticeLine whose object name is Notice, since the pointer found is
    // used at once.
    QStringList noticesShown(MainWindow& form) const
    {
        return form.findChild<NoticeLine*>(QStringLiteral("Notice"))->notices();
    }

    std::unique_ptr<WindowFixture> m_f;
    // A path in the fixture's own folder, where nothing exists until the simulator makes the link.
    // Tests that write packets themselves replace it with the path of their pseudo-terminal.
    QString m_link;
    LocalHttpServer m_server;
    QProcess m_simulator;

private Q_SLOTS:
    void initTestCase()
    {
        // Requests to the local server must go straight to it, even on a machine where a proxy is
        // configured.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(m_server.listen());
    }

    void init()
    {
        m_f = std::make_unique<WindowFixture>();
        QVERIFY(m_f->dir.isValid());
        m_link = m_f->dir.filePath(QStringLiteral("ttyINC"));
        // A test that fails midway can leave the server hanging, so the answer mode is set again
        // here. Clearing the requests lets each test count from zero.
        m_server.setBehaviour(LocalHttpServer::Behaviour::Answer);
        m_server.clearRequests();
    }

    // Runs after a failed test as well, where a QVERIFY has returned early and left the simulator
    // running or the server closed.
    void cleanup()
    {
        stopSimulator();
        m_server.close();
        QVERIFY(m_server.listen());
    }

    // A stuck heater drives T1 past its limit, then the line goes quiet for five seconds:
    // each reaches the phone within ten seconds.
    void excursionAndSilenceReachThePhone()
    {
        QVERIFY(startSimulator({QStringLiteral("--rate"), QStringLiteral("20"),
                                QStringLiteral("--seed"), QStringLiteral("7"),
                                QStringLiteral("--excursion-every"), QStringLiteral("3"),
                                QStringLiteral("--pause-every"), QStringLiteral("400"),
                                QStringLiteral("--pause-seconds"), QStringLiteral("2")}));
        // Limits are in tenths of a degree: 380 is 38,0 and 450 is 45,0. T2's limit is set well
        // above T1's, as the first message is expected to be about T1.
        auto form = startWindow("SignalOffData=1\r\n", "[Alarm]\r\nT1_HI=380\r\nT2_HI=450\r\n");
        QVERIFY(form->session().port().isConnected());

        QElapsedTimer clock;
        clock.start();
        // Minus one means not seen yet, so the handlers below keep the first moment and ignore
        // later ones.
        qint64 latchedAt = -1;
        qint64 silentAt = -1;
        QList<qint64> arrivals;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (latchedAt < 0 && form->session().alarms().raised(AlarmChannel::T1))
                latchedAt = clock.elapsed();
        });
        // The alarm state is polled, so latchedAt can be some 20 ms late, which is little against
        // the ten seconds allowed.
        watch.start(20);
        connect(&form->session(), &MonitorSession::noDataWarned, &watch, [&] {
            if (silentAt < 0)
                silentAt = clock.elapsed();
        });
        // Tied to the local timer, so that no later test calls into this one's locals.
        connect(&m_server, &LocalHttpServer::requestReceived, &watch,
                [&] { arrivals.append(clock.elapsed()); });

        // At least three, not exactly three: the simulator keeps running and may cause more
        // messages, which is why just the first three heads are compared.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() >= 3, 60000);
        QStringList heads;
        for (const LocalHttpServer::Request& request : m_server.requests())
            heads.append(linesOf(request).value(0));
        QCOMPARE(heads.mid(0, 3),
                 QStringList({QStringLiteral("Инкубатор: Температура T1 за пределами допустимых "
                                             "значений!"),
                              QStringLiteral("Инкубатор: Нет данных от инкубатора."),
                              QStringLiteral("Инкубатор: Данные от инкубатора снова поступают.")}));
        // Both moments must have been caught before the differences below mean anything; a
        // leftover -1 would still give a number.
        QVERIFY(latchedAt >= 0 && silentAt > latchedAt);
        QVERIFY2(arrivals[0] - latchedAt < 10000,
                 qPrintable(QString::number(arrivals[0] - latchedAt)));
        QVERIFY2(arrivals[1] - silentAt < 10000,
                 qPrintable(QString::number(arrivals[1] - silentAt)));
        // The alarm's message shows the reading that tripped it.
        const QString shown = linesOf(m_server.requests().first()).value(1);
        // With the limit at 38,0, a reading from 38,0 to 38,9 matches this prefix, while an
        // ordinary one such as 37,5 does not.
        QVERIFY2(shown.startsWith(QStringLiteral("Показания: T1 38")), qPrintable(shown));
        QCOMPARE(m_server.requests().first().headers.value("priority"), QByteArray("high"));
        qInfo("latched at %lld ms, told at %lld; silent at %lld, told at %lld", latchedAt,
              arrivals[0], silentAt, arrivals[1]);
    }

    // The repeats run on the window's clock; a double click on the panel ends them.
    void resetOnThePanelStopsTheRepeats()
    {
        // Declared before the window, so it is destroyed after it and the port's other end stays
        // open for as long as the window lives.
        PseudoTerminal line;
        m_link = line.slavePath();
        auto form = startWindow({}, "[Alarm]\r\nT1_HI=375\r\n");
        // T1 37,5: at the high limit.
        QVERIFY(line.write(QByteArray("\x12\x58\x02\x4D\x02\xDA\x01\xDC", 8)));
        QTRY_COMPARE(m_server.requests().size(), 1);
        QVERIFY(form->session().alarms().raised(AlarmChannel::T1));

        // Half an hour passes on the fixture's clock alone. The repeat must still name the time
        // the alarm began, 9:05:07, and not the advanced time.
        m_f->clock.advance(30 * 60);
        QTRY_COMPARE(m_server.requests().size(), 2);
        QVERIFY(QString::fromUtf8(m_server.requests().at(1).body)
                    .endsWith(QStringLiteral("Продолжается с 21.12.2024 9:05:07.")));

        QTest::mouseDClick(form->findChild<ReadingPanel*>(QStringLiteral("Panel1")),
                           Qt::LeftButton);
        // The simulated double click is delivered before the call returns, so the alarm must be
        // down already, with no waiting.
        QVERIFY(!form->session().alarms().raised(AlarmChannel::T1));
        m_f->clock.advance(30 * 60);
        // The absence of a message cannot be waited for, so the event loop gets a second and a
        // half in which a third request could still arrive.
        QTest::qWait(1500);
        QCOMPARE(m_server.requests().size(), 2);
    }

    // A server that keeps the request waiting holds up neither the intake nor the alarms.
    void hangingServerHoldsNothingUp()
    {
        m_server.setBehaviour(LocalHttpServer::Behaviour::Hang);
        PseudoTerminal line;
        m_link = line.slavePath();
        auto form = startWindow({}, "[Alarm]\r\nT1_HI=375\r\n");
        // The temperatures are little-endian words after the outputs byte: 58 02 is 0x0258, or
        // 600, which reads as 37,5 and so meets the limit of 375. 0x12 has bits 1 and 4 set, for
        // outputs 2 and 5.
        const QByteArray packet("\x12\x58\x02\x4D\x02\xDA\x01\xDC", 8);
        // Both spies are in place before the packet that raises the alarm, so no signal can be
        // missed.
        QSignalSpy notices(&form->session().notifier(), &PhoneNotifier::failureNoticed);
        QSignalSpy cleared(&form->session().notifier(), &PhoneNotifier::failureCleared);
        QVERIFY(line.write(packet));
        QTRY_COMPARE(m_server.requests().size(), 1);

        // While the request waits for its time-out (2 s here): packets are taken in, the
        // panel blinks.
        auto* panel1 = form->findChild<ReadingPanel*>(QStringLiteral("Panel1"));
        int blinks = 0;
        bool red = panel1->hasAlarmColour();
        // Ten packets 100 ms apart take about one second, so the loop ends while the first request
        // is still within its two seconds.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(line.write(packet));
            QTest::qWait(100);
            blinks += std::exchange(red, panel1->hasAlarmColour()) != red;
        }
        // The packet that raised the alarm and the ten from the loop. The count is compared
        // without waiting, so a delayed intake would fail here.
        QCOMPARE(form->session().sampleLog().lineCount(), 11);
        QVERIFY(blinks >= 1);

        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 5000);
        QCOMPARE(notices.first().first().toString(),
                 QStringLiteral("Уведомление не отправлено: ntfy: нет ответа от сервера"));
        // Nothing is sent anew by the test: the next attempt at the waiting message gets its
        // answer, and that clears the failure.
        m_server.setBehaviour(LocalHttpServer::Behaviour::Answer);
        QTRY_COMPARE_WITH_TIMEOUT(cleared.size(), 1, 5000);
    }

    // The adapter dropping out and coming back: the simulator ended, then started again on
    // the same link, which the port reconnects to.
    void lostAndReturningPortReachThePhone()
    {
        QVERIFY(startSimulator());
        auto form = startWindow();
        QVERIFY(form->session().port().isConnected());
        // Samples must have come in before the line is lost, because the message about the loss is
        // expected to carry the last readings.
        QTRY_VERIFY(form->session().sampleLog().lineCount() >= 3);

        stopSimulator();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 10000);
        const LocalHttpServer::Request lost = m_server.requests().first();
        QCOMPARE(lost.target, kTopic.toLatin1());
        QCOMPARE(lost.headers.value("priority"), QByteArray("high"));
        const QStringList lines = linesOf(lost);
        QCOMPARE(lines.value(0), QStringLiteral("Инкубатор: Потеряна связь с ком портом \"") +
                                     m_link + QStringLiteral("\"."));
        QVERIFY(lines.value(1).startsWith(QStringLiteral("Показания: T1 ")));
        // The fixture's clock is not advanced in this test, so the time in the message is known
        // exactly.
        QCOMPARE(lines.value(2), QStringLiteral("21.12.2024 9:05:07"));

        QVERIFY(startSimulator());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 2, 10000);
        const LocalHttpServer::Request back = m_server.requests().at(1);
        QCOMPARE(linesOf(back).value(0), QStringLiteral("Инкубатор: Ком порт \"") + m_link +
                                             QStringLiteral("\" снова открыт."));
        // The loss was sent with high priority; the return is sent with no priority header at all.
        QVERIFY(!back.headers.contains("priority"));
        QVERIFY(form->session().port().isConnected());
    }

    // "Стоп" is the user's: the phone hears it once and is not paged for the silence that
    // follows, though the balloons warn as ever; "Старт" tells it the record goes on.
    void userStopIsToldOnceAndPagesNothing()
    {
        QVERIFY(startSimulator());
        auto form = startWindow("SignalOffData=1\r\n");
        QTRY_VERIFY(form->session().sampleLog().lineCount() >= 1);
        QSignalSpy balloons(&form->trayIcon(), &TrayIcon::balloonShown);
        auto* button = form->findChild<QToolButton*>(QStringLiteral("SpBtnOpenCom"));
        QCOMPARE(button->text(), QStringLiteral("Стоп"));
        button->click();
        QVERIFY(!form->session().port().isConnected());
        const auto heads = [this] {
            QStringList heads;
            for (const LocalHttpServer::Request& request : m_server.requests())
                heads.append(linesOf(request).value(0));
            return heads;
        };
        // The lambda is called again on each try, so the comparison sees requests that arrive
        // during the wait.
        QTRY_COMPARE(heads(),
                     QStringList{QStringLiteral("Инкубатор: Приём остановлен пользователем")});
        // Three silences' worth of balloons, and still the one message.
        QTRY_VERIFY(balloons.count() >= 3);
        // The second argument of the signal is the balloon's text, of which just the part before
        // the first carriage return is compared.
        QCOMPARE(balloons.last().at(1).toString().section(u'\r', 0, 0),
                 QStringLiteral("Нет данных от инкубатора."));
        QCOMPARE(m_server.requests().size(), 1);

        button->click();
        QVERIFY(form->session().port().isConnected());
        QTRY_COMPARE(heads(),
                     (QStringList{QStringLiteral("Инкубатор: Приём остановлен пользователем"),
                                  QStringLiteral("Инкубатор: Приём возобновлён")}));
    }

    void recoveredLinesAreTold()
    {
        // The folder has to be made first, since opening a file for writing does not create it.
        // The journal must be complete before the window starts, and its two lines give the 2 in
        // the message. No simulator runs here, so the message does not depend on an open port.
        QVERIFY(QDir(m_f->dir.path()).mkdir(QStringLiteral("log")));
        QVERIFY(writeFile(m_f->dir.filePath(QStringLiteral("log/pending.journal")),
                          "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07\r\n"
                          "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:08\r\n"));
        auto form = startWindow();
        QTRY_COMPARE(m_server.requests().size(), 1);
        QCOMPARE(linesOf(m_server.requests().first()).value(0),
                 QStringLiteral("Инкубатор: Восстановлено строк из журнала: 2."));
    }

    // "Настройки": the group's test message goes out with the values typed, "Да" hands them
    // to the notifier and stores them, the file then kept to its owner.
    void settingsDialogTestsAndStoresTheChannels()
    {
        // Having no heading, the line falls into [Notify], which sends Telegram's requests to the
        // same local server as those of ntfy.
        auto form = startWindow({}, "TelegramApi=" + m_server.baseUrl().toLatin1() + "\r\n");
        QString answer;
        // Set before the menu item is triggered, because the trigger returns after the dialog has
        // closed. The handler has to press BtnYes itself, and it copies the answer while the label
        // still exists.
        m_f->prompts.whileModal = [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("EditTelegramToken"))
                ->setText(QStringLiteral("5:typed-token"));
            dialog.findChild<QLineEdit*>(QStringLiteral("EditTelegramChat"))
                ->setText(QStringLiteral("77"));
            dialog.findChild<QPushButton*>(QStringLiteral("BtnNotifyTest"))->click();
            auto* shown = dialog.findChild<QLabel*>(QStringLiteral("LbNotifyAnswer"));
            QTRY_VERIFY(!shown->text().startsWith(QStringLiteral("Отправляю")));
            answer = shown->text();
            dialog.findChild<QPushButton*>(QStringLiteral("BtnYes"))->click();
        };
        form->findChild<QAction*>(QStringLiteral("NSettings"))->trigger();
        // The handler refers to this test's local answer, while the fixture outlives the test, so
        // it is taken out again.
        m_f->prompts.whileModal = {};

        QCOMPARE(answer, QStringLiteral("Telegram: отправлено\nntfy: отправлено"));
        // One test message for each channel; pressing BtnYes adds no request.
        QCOMPARE(m_server.requests().size(), 2);
        QCOMPARE(form->session().notifier().settings().telegramToken,
                 QStringLiteral("5:typed-token"));
        const IniFile file(m_f->settingsPath());
        QCOMPARE(file.readString(u"Notify", u"TelegramToken", {}), QStringLiteral("5:typed-token"));
        QCOMPARE(file.readString(u"Notify", u"TelegramChat", {}), QStringLiteral("77"));
        // The mask keeps the bits for owner, group and others and drops Qt's separate ones for the
        // current user, which would repeat the owner's. A mode of 0600 gives 0x6000 here, while
        // 0644 would give 0x6044 and fail.
        QCOMPARE(QFile::permissions(m_f->settingsPath()) & QFile::Permissions(0x7077),
                 QFile::ReadOwner | QFile::WriteOwner);

        // The next event goes out with the settings put in force.
        form->session().stopReceiving();
        // The two test messages, then the stop event once on each channel. Telegram's path, with
        // the typed token in it, must therefore occur twice.
        QTRY_COMPARE(m_server.requests().size(), 4);
        QStringList targets;
        for (const LocalHttpServer::Request& request : m_server.requests())
            targets.append(QString::fromLatin1(request.target));
        QCOMPARE(targets.count(QStringLiteral("/bot5:typed-token/sendMessage")), 2);
    }

    void failedDeliveryShowsOnceInTheNoticeLine()
    {
        QVERIFY(startSimulator());
        auto form = startWindow();
        QTRY_VERIFY(form->session().sampleLog().lineCount() >= 1);
        QSignalSpy notices(&form->session().notifier(), &PhoneNotifier::failureNoticed);
        // Closed before the simulator ends, so the message about the lost port meets a refused
        // connection from its first attempt.
        m_server.close();

        stopSimulator();
        const QString failure =
            QStringLiteral("Уведомление не отправлено: ntfy: Connection refused");
        QTRY_VERIFY_WITH_TIMEOUT(noticesShown(*form).contains(failure), 10000);
        // Attempts go on, every 100 to 400 ms; the notice stays the one shown.
        QTest::qWait(1000);
        // With pauses of at most 400 ms the second above leaves room for further attempts, yet the
        // signal must have come once.
        QCOMPARE(notices.size(), 1);

        // The window still holds the URL written at its start, so the server has to come back at
        // the same address for the waiting message to arrive.
        QVERIFY(m_server.listen());
        // The refused attempts never reached the server, so the delivered message is the first it
        // records; the notice then goes away.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 10000);
        QTRY_VERIFY(!noticesShown(*form).contains(failure));
    }
};

QTEST_MAIN(TestPhoneAlarms)
#include "tst_phonealarms.moc"
