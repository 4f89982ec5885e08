#include "ScriptedPrompts.h"

#include "alarms/PhoneNotifier.h"
#include "intake/ComPort.h"
#include "intake/SampleLog.h"
#include "shell/MainWindow.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestClock.h"

#include <QDir>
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

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList linesOf(const LocalHttpServer::Request& request)
{
    return QString::fromUtf8(request.body).split(u'\n');
}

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

    // Starts the simulator on the link m_link, with the given options.
    bool startSimulator(const QStringList& options = {QStringLiteral("--rate"),
                                                      QStringLiteral("20")})
    {
        m_simulator.start(QStringLiteral(INCUBATOR_SIM),
                          QStringList{QStringLiteral("--link"), m_link} + options);
        return m_simulator.waitForStarted() &&
               QTest::qWaitFor([this] { return m_simulator.canReadLine(); }, 5000) &&
               m_simulator.readLine().startsWith("/dev/pts/");
    }

    void stopSimulator()
    {
        m_simulator.terminate();
        m_simulator.waitForFinished();
    }

    // The window, its port on the simulator's link, its messages going to the local server;
    // more settings lines after those.
    std::unique_ptr<MainWindow> startWindow(const QByteArray& moreSettings = {})
    {
        if (!writeFile(settingsPath(), "[ComPort1]\r\nPort=" + m_link.toLocal8Bit() +
                                           "\r\nOpenStart=1\r\nAutoReconnect=1\r\n[Notify]\r\n"
                                           "NtfyUrl=" +
                                           m_server.baseUrl().toLatin1() + kTopic.toLatin1() +
                                           "\r\n" + moreSettings))
            return nullptr;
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
    QString m_link;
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
        m_link = m_dir->filePath(QStringLiteral("ttyINC"));
        m_server.setBehaviour(LocalHttpServer::Behaviour::Answer);
        m_server.clearRequests();
    }

    void cleanup()
    {
        stopSimulator();
        m_server.close();
        QVERIFY(m_server.listen());
    }

    // The adapter dropping out and coming back: the simulator ended, then started again on
    // the same link, which the port reconnects to.
    void lostAndReturningPortReachThePhone()
    {
        QVERIFY(startSimulator());
        auto form = startWindow();
        QVERIFY(form->comPort().isConnected());
        QTRY_VERIFY(form->sampleLog().lineCount() >= 3);

        stopSimulator();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 10000);
        const LocalHttpServer::Request lost = m_server.requests().first();
        QCOMPARE(lost.target, kTopic.toLatin1());
        QCOMPARE(lost.headers.value("priority"), QByteArray("high"));
        const QStringList lines = linesOf(lost);
        QCOMPARE(lines.value(0), QStringLiteral("Инкубатор: Потеряна связь с ком портом \"") +
                                     m_link + QStringLiteral("\"."));
        QVERIFY(lines.value(1).startsWith(QStringLiteral("Показания: T1 ")));
        QCOMPARE(lines.value(2), QStringLiteral("21.12.2024 9:05:07"));

        QVERIFY(startSimulator());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 2, 10000);
        const LocalHttpServer::Request back = m_server.requests().at(1);
        QCOMPARE(linesOf(back).value(0), QStringLiteral("Инкубатор: Ком порт \"") + m_link +
                                             QStringLiteral("\" снова открыт."));
        QVERIFY(!back.headers.contains("priority"));
        QVERIFY(form->comPort().isConnected());
    }

    void recoveredLinesAreTold()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("log")));
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("log/pending.journal")),
                          "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07\r\n"
                          "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:08\r\n"));
        auto form = startWindow();
        QTRY_COMPARE(m_server.requests().size(), 1);
        QCOMPARE(linesOf(m_server.requests().first()).value(0),
                 QStringLiteral("Инкубатор: Восстановлено строк из журнала: 2."));
    }

    void failedDeliveryShowsOnceInTheNoticeLine()
    {
        QVERIFY(startSimulator());
        auto form = startWindow();
        QTRY_VERIFY(form->sampleLog().lineCount() >= 1);
        QSignalSpy notices(&form->notifier(), &PhoneNotifier::failureNoticed);
        m_server.close();

        stopSimulator();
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
