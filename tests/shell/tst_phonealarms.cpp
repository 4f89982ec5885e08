#include "ScriptedPrompts.h"

#include "alarms/PhoneNotifier.h"
#include "intake/ComPort.h"
#include "intake/SampleLog.h"
#include "shell/MainWindow.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestClock.h"

#include <QFile>
#include <QLabel>
#include <QNetworkProxy>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kTopic = QStringLiteral("/incubator");

} // namespace

// The whole road of an alarm: the simulated controller, the real window, a phone's server.
class TestPhoneAlarms : public QObject {
    Q_OBJECT

private:
    QString settingsPath() const
    {
        return m_dir->filePath(QStringLiteral("incubator-monitor.ini"));
    }

    ShellContext context() { return {settingsPath(), m_dir->path(), m_clock, m_prompts}; }

    // Starts the simulator with the given options; the path of its terminal.
    QByteArray startSimulator(const QStringList& options)
    {
        m_simulator.start(QStringLiteral(INCUBATOR_SIM), options);
        if (!m_simulator.waitForStarted())
            return {};
        if (!QTest::qWaitFor([this] { return m_simulator.canReadLine(); }, 5000))
            return {};
        return m_simulator.readLine().trimmed();
    }

    std::unique_ptr<MainWindow> startWindow(const QByteArray& port)
    {
        QFile file(settingsPath());
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write("[ComPort1]\r\nPort=" + port + "\r\nOpenStart=1\r\n[Notify]\r\nNtfyUrl=" +
                   m_server.baseUrl().toLatin1() + kTopic.toLatin1() + "\r\n");
        file.close();
        auto form = std::make_unique<MainWindow>(context());
        form->notifier().setTiming({std::chrono::milliseconds(2000), std::chrono::milliseconds(100),
                                    std::chrono::milliseconds(400)});
        return form;
    }

    QString noticeText(MainWindow& form) const
    {
        return form.findChild<QLabel*>(QStringLiteral("Notice"))->text();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    TestClock m_clock;
    ScriptedPrompts m_prompts;
    LocalHttpServer m_server;
    QProcess m_simulator;

private Q_SLOTS:
    void initTestCase()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(m_server.listen());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_server.setBehaviour(LocalHttpServer::Behaviour::Answer);
        m_server.clearRequests();
    }

    void cleanup()
    {
        m_simulator.terminate();
        m_simulator.waitForFinished();
        m_server.close();
        QVERIFY(m_server.listen());
    }

    void lostPortReachesThePhone()
    {
        const QByteArray port = startSimulator({QStringLiteral("--rate"), QStringLiteral("20")});
        QVERIFY(!port.isEmpty());
        auto form = startWindow(port);
        QVERIFY(form->comPort().isConnected());
        QTRY_VERIFY(form->sampleLog().lineCount() >= 3);

        m_simulator.terminate();
        QVERIFY(m_simulator.waitForFinished());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 10000);
        const LocalHttpServer::Request request = m_server.requests().first();
        QCOMPARE(request.target, kTopic.toLatin1());
        QCOMPARE(request.headers.value("priority"), QByteArray("high"));
        const QStringList lines = QString::fromUtf8(request.body).split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("Инкубатор: Потеряна связь с ком портом \"") +
                                     QString::fromLatin1(port) + QStringLiteral("\"."));
        QVERIFY(lines.value(1).startsWith(QStringLiteral("Показания: T1 ")));
        QCOMPARE(lines.value(2), QStringLiteral("21.12.2024 9:05:07"));
    }

    void failedDeliveryShowsOnceInTheNoticeLine()
    {
        const QByteArray port = startSimulator({QStringLiteral("--rate"), QStringLiteral("20")});
        QVERIFY(!port.isEmpty());
        auto form = startWindow(port);
        QTRY_VERIFY(form->sampleLog().lineCount() >= 1);
        QSignalSpy notices(&form->notifier(), &PhoneNotifier::failureNoticed);
        m_server.close();

        m_simulator.terminate();
        QVERIFY(m_simulator.waitForFinished());
        QTRY_COMPARE_WITH_TIMEOUT(
            noticeText(*form),
            QStringLiteral("Уведомление не отправлено: ntfy: Connection refused"), 10000);
        // Attempts go on, every 100 to 400 ms; the notice stays the one shown.
        QTest::qWait(1000);
        QCOMPARE(notices.size(), 1);

        QVERIFY(m_server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 10000);
        QTRY_COMPARE(noticeText(*form), QString());
    }
};

QTEST_MAIN(TestPhoneAlarms)
#include "tst_phonealarms.moc"
