#include "alarms/NotifySettingsBox.h"

#include "alarms/PhoneNotifier.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestClock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

class TestNotifySettingsBox : public QObject {
    Q_OBJECT

private:
    template <typename T> T* child(const char* name)
    {
        return m_box->findChild<T*>(QString::fromLatin1(name));
    }

    TestClock m_clock;
    std::unique_ptr<PhoneNotifier> m_notifier;
    std::unique_ptr<NotifySettingsBox> m_box;

private Q_SLOTS:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    void init()
    {
        m_notifier = std::make_unique<PhoneNotifier>(m_clock);
        m_notifier->setTiming({std::chrono::milliseconds(300), std::chrono::milliseconds(50),
                               std::chrono::milliseconds(100)});
        m_box = std::make_unique<NotifySettingsBox>(
            *m_notifier, [this](const NotifySettings& s) { m_notifier->sendTest(s); });
    }

    void cleanup()
    {
        m_box.reset();
        m_notifier.reset();
    }

    void showsTheValuesAndGivesBackWhatIsTyped()
    {
        QCOMPARE(m_box->title(), QStringLiteral("Уведомления на телефон"));
        QCOMPARE(m_box->settings(), NotifySettings{});

        NotifySettings given;
        given.name = QStringLiteral("Инкубатор 3");
        given.telegramToken = QStringLiteral("1:abc");
        given.telegramApi = QStringLiteral("http://127.0.0.1:9");
        given.repeatMinutes = 15;
        m_box->setSettings(given);
        QCOMPARE(child<QLineEdit>("EditNotifyName")->text(), given.name);
        QCOMPARE(child<QLineEdit>("EditTelegramToken")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QSpinBox>("UpDwRepeatMinutes")->value(), 15);

        child<QLineEdit>("EditTelegramChat")->setText(QStringLiteral(" 42 "));
        child<QLineEdit>("EditNtfyUrl")->setText(QStringLiteral("https://ntfy.example/t"));
        child<QSpinBox>("UpDwRepeatMinutes")->setValue(0);
        NotifySettings expected = given;
        expected.telegramChat = QStringLiteral("42");
        expected.ntfyUrl = QStringLiteral("https://ntfy.example/t");
        expected.repeatMinutes = 0;
        QCOMPARE(m_box->settings(), expected);
        QCOMPARE(child<QSpinBox>("UpDwRepeatMinutes")->text(), QStringLiteral("не повторять"));
    }

    void testSendsWhatIsShownAndTellsTheAnswer()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.setBehaviour(LocalHttpServer::Behaviour::Hang);
        NotifySettings given;
        given.telegramApi = server.baseUrl();
        m_box->setSettings(given);
        child<QLineEdit>("EditTelegramToken")->setText(QStringLiteral("7:typed"));
        child<QLineEdit>("EditTelegramChat")->setText(QStringLiteral("99"));
        auto* button = child<QPushButton>("BtnNotifyTest");
        auto* answer = child<QLabel>("LbNotifyAnswer");

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isEnabled());
        QCOMPARE(answer->text(), QStringLiteral("Отправляю…"));
        QTRY_COMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().target, QByteArray("/bot7:typed/sendMessage"));
        QCOMPARE(QJsonDocument::fromJson(server.requests().first().body)
                     .object()
                     .value(QStringLiteral("chat_id"))
                     .toInteger(),
                 99);
        QTRY_COMPARE(answer->text(),
                     QStringLiteral("Telegram: не отправлено: нет ответа от сервера"));
        QVERIFY(button->isEnabled());

        child<QLineEdit>("EditTelegramToken")->clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(answer->text(), QStringLiteral("Не заполнены ни Telegram, ни ntfy."));
        QVERIFY(button->isEnabled());
    }
};

QTEST_MAIN(TestNotifySettingsBox)
#include "tst_notifysettingsbox.moc"
