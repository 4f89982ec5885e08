#include "alarms/PhoneNotifier.h"

#include "alarms/AlarmState.h"

#include "base/IniFile.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestClock.h"
#include "translations/InterfaceLanguage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <memory>

using Behaviour = LocalHttpServer::Behaviour;
using namespace Qt::StringLiterals;

namespace {

const QString kToken = QStringLiteral("123456789:AAE-secret_Token");
const QString kTopic = QStringLiteral("/incubator-alarms");

// Quick enough that a test sees several attempts, time-outs and the pauses' limit.
const DeliveryTiming kQuickTiming{std::chrono::milliseconds(400), std::chrono::milliseconds(50),
                                  std::chrono::milliseconds(200)};

// Everything Qt and the program print while a test runs.
QStringList g_printed;

void capture(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    g_printed.append(QString::fromUtf8(context.category) + u' ' + text);
}

QString textOf(const LocalHttpServer::Request& request)
{
    if (request.headers.value("content-type").startsWith("application/json"))
        return QJsonDocument::fromJson(request.body)
            .object()
            .value(QStringLiteral("text"))
            .toString();
    return QString::fromUtf8(request.body);
}

QString firstLine(const QString& text)
{
    return text.section(u'\n', 0, 0);
}

// The owner's, group's and others' permissions, without the current user's view of them.
QFile::Permissions modeOf(const QString& path)
{
    return QFile::permissions(path) & QFile::Permissions(0x7077);
}

const Readings kReadings{QStringLiteral("1_______"), 375, 368, 296, 54};

} // namespace

class TestPhoneNotifier : public QObject {
    Q_OBJECT

private:
    NotifySettings settings(bool telegram = true, bool ntfy = true) const
    {
        NotifySettings s;
        s.name = QStringLiteral("Инкубатор 2");
        s.repeatMinutes = 30;
        if (telegram) {
            s.telegramToken = kToken;
            s.telegramChat = QStringLiteral("42");
            s.telegramApi = m_telegram->baseUrl() + u'/';
        }
        if (ntfy)
            s.ntfyUrl = m_ntfy->baseUrl() + kTopic;
        return s;
    }

    void makeNotifier(const NotifySettings& s)
    {
        m_alarms = AlarmState();
        m_notifier = std::make_unique<PhoneNotifier>(m_clock);
        m_notifier->setTiming(kQuickTiming);
        m_notifier->setSettings(s);
        m_notices = std::make_unique<QSignalSpy>(m_notifier.get(), &PhoneNotifier::failureNoticed);
        m_cleared = std::make_unique<QSignalSpy>(m_notifier.get(), &PhoneNotifier::failureCleared);
    }

    // A packet whose readings trip the given channels.
    void latch(bool t1, bool t2, bool hm)
    {
        m_alarms.latch(AlarmTrips{t1, t2, hm});
        m_notifier->onAlarmsChanged(m_alarms);
    }

    // A double click on the channel's panel.
    void resetAlarm(AlarmChannel channel)
    {
        m_alarms.reset(channel);
        m_notifier->onAlarmsChanged(m_alarms);
    }

    // The first lines of what the server received, in order.
    static QStringList heads(const LocalHttpServer& server)
    {
        QStringList lines;
        for (const LocalHttpServer::Request& request : server.requests())
            lines.append(firstLine(textOf(request)));
        return lines;
    }

    TestClock m_clock;
    AlarmState m_alarms;
    std::unique_ptr<LocalHttpServer> m_telegram;
    std::unique_ptr<LocalHttpServer> m_ntfy;
    std::unique_ptr<PhoneNotifier> m_notifier;
    std::unique_ptr<QSignalSpy> m_notices;
    std::unique_ptr<QSignalSpy> m_cleared;

private Q_SLOTS:
    void initTestCase()
    {
        // A proxy from the environment would take the requests away from 127.0.0.1.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        qInstallMessageHandler(capture);
        QLoggingCategory::setFilterRules(QStringLiteral("qt.network*=true"));
        qDebug("capture works");
        QCOMPARE(g_printed, QStringList{QStringLiteral("default capture works")});
    }

    void init()
    {
        g_printed.clear();
        m_clock.setNow(QDateTime(QDate(2026, 12, 22), QTime(3, 0, 12)));
        m_telegram = std::make_unique<LocalHttpServer>();
        m_ntfy = std::make_unique<LocalHttpServer>();
        QVERIFY(m_telegram->listen());
        QVERIFY(m_ntfy->listen());
        makeNotifier(settings());
    }

    void cleanup()
    {
        m_notices.reset();
        m_cleared.reset();
        m_notifier.reset();
        for (const QString& line : g_printed)
            QVERIFY2(!line.contains(kToken), qPrintable(line));
    }

    void messages_data()
    {
        QTest::addColumn<NotifyEvent>("event");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("urgent");

        const QDateTime at(QDate(2026, 12, 22), QTime(3, 0, 12));
        const QString shown =
            QStringLiteral("Показания: T1 37,5°C, T2 36,8°C, T3 29,6°C, влажность 54%.");
        QTest::newRow("T1 latched")
            << NotifyEvent{NotifyCause::T1Alarm, {}, kReadings, at, {}}
            << QStringLiteral("Ферма: Температура T1")
            << QStringLiteral("Ферма: Температура T1 за пределами допустимых значений!\n") + shown +
                   QStringLiteral("\n22.12.2026 3:00:12")
            << true;
        QTest::newRow("humidity repeat")
            << NotifyEvent{NotifyCause::HumidityAlarm, {}, kReadings, at.addSecs(1800), at}
            << QStringLiteral("Ферма: Влажность")
            << QStringLiteral("Ферма: Влажность за пределами допустимых значений!\n") + shown +
                   QStringLiteral("\n22.12.2026 3:30:12\nПродолжается с 22.12.2026 3:00:12.")
            << true;
        QTest::newRow("no data before any packet")
            << NotifyEvent{NotifyCause::NoData, {}, {}, at, {}}
            << QStringLiteral("Ферма: Нет данных")
            << QStringLiteral("Ферма: Нет данных от инкубатора.\nПоказаний ещё не было.\n"
                              "22.12.2026 3:00:12")
            << true;
        QTest::newRow("port lost, humidity outside the table")
            << NotifyEvent{NotifyCause::PortLost,
                           QStringLiteral("/dev/ttyUSB0"),
                           Readings{QStringLiteral("________"), -5, 0, -12, -1},
                           at,
                           {}}
            << QStringLiteral("Ферма: Ком порт потерян")
            << QStringLiteral("Ферма: Потеряна связь с ком портом \"/dev/ttyUSB0\".\n"
                              "Показания: T1 -0,5°C, T2 0°C, T3 -1,2°C, влажность вне таблицы.\n"
                              "22.12.2026 3:00:12")
            << true;
        QTest::newRow("port back")
            << NotifyEvent{NotifyCause::PortBack, QStringLiteral("COM3"), kReadings, at, {}}
            << QStringLiteral("Ферма: Ком порт снова открыт")
            << QStringLiteral("Ферма: Ком порт \"COM3\" снова открыт.\n") + shown +
                   QStringLiteral("\n22.12.2026 3:00:12")
            << false;
        QTest::newRow("recovered")
            << NotifyEvent{NotifyCause::SamplesRecovered, QStringLiteral("17"), kReadings, at, {}}
            << QStringLiteral("Ферма: Строки восстановлены")
            << QStringLiteral("Ферма: Восстановлено строк из журнала: 17.\n") + shown +
                   QStringLiteral("\n22.12.2026 3:00:12")
            << false;
        QTest::newRow("saves failing")
            << NotifyEvent{NotifyCause::SavesFailing,
                           QStringLiteral("/srv/log/2026-12-22.txt: No space left on device"),
                           kReadings,
                           at,
                           {}}
            << QStringLiteral("Ферма: Статистика не сохраняется")
            << QStringLiteral("Ферма: Статистика не сохраняется: /srv/log/2026-12-22.txt: No space "
                              "left on device\n") +
                   shown + QStringLiteral("\n22.12.2026 3:00:12")
            << true;
        QTest::newRow("saves resumed")
            << NotifyEvent{NotifyCause::SavesResumed, QStringLiteral("600"), kReadings, at, {}}
            << QStringLiteral("Ферма: Статистика снова сохраняется")
            << QStringLiteral("Ферма: Статистика снова сохраняется, записано с опозданием строк: "
                              "600.\n") +
                   shown + QStringLiteral("\n22.12.2026 3:00:12")
            << false;
    }

    void messages()
    {
        QFETCH(NotifyEvent, event);
        const NotifyMessage message = composeMessage(QStringLiteral("Ферма"), event);
        QTEST(message.title, "title");
        QTEST(message.text, "text");
        QTEST(message.urgent, "urgent");
    }

    // As the program installs the interface's language: the messages in it, whatever the
    // name; "ru" gives them as they are written.
    void messagesInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<NotifyEvent>("event");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        const QDateTime at(QDate(2026, 12, 22), QTime(3, 0, 12));
        const QString shown =
            u"\nReadings: T1 37,5°C, T2 36,8°C, T3 29,6°C, humidity 54%.\n22.12.2026 3:00:12"_s;
        const auto told = [&](NotifyCause cause, const QString& detail = {}) {
            return NotifyEvent{cause, detail, kReadings, at, {}};
        };
        QTest::newRow("en: T1") << u"en"_s << told(NotifyCause::T1Alarm)
                                << u"Farm: Temperature T1"_s
                                << u"Farm: Temperature T1 is out of range!"_s + shown;
        QTest::newRow("en: T2") << u"en"_s << told(NotifyCause::T2Alarm)
                                << u"Farm: Temperature T2"_s
                                << u"Farm: Temperature T2 is out of range!"_s + shown;
        QTest::newRow("en: humidity repeat")
            << u"en"_s
            << NotifyEvent{NotifyCause::HumidityAlarm, {}, kReadings, at.addSecs(1800), at}
            << u"Farm: Humidity"_s
            << u"Farm: Humidity is out of range!\nReadings: T1 37,5°C, T2 36,8°C, T3 29,6°C, "
               "humidity 54%.\n22.12.2026 3:30:12\nGoing on since 22.12.2026 3:00:12."_s;
        QTest::newRow("en: no data before any packet")
            << u"en"_s << NotifyEvent{NotifyCause::NoData, {}, {}, at, {}} << u"Farm: No data"_s
            << u"Farm: No data from the incubator.\nNo readings yet.\n22.12.2026 3:00:12"_s;
        QTest::newRow("en: port lost, humidity outside the table")
            << u"en"_s
            << NotifyEvent{NotifyCause::PortLost,
                           u"/dev/ttyUSB0"_s,
                           Readings{u"________"_s, -5, 0, -12, -1},
                           at,
                           {}}
            << u"Farm: Serial port lost"_s
            << u"Farm: Lost the connection to serial port \"/dev/ttyUSB0\".\nReadings: T1 -0,5°C, "
               "T2 0°C, T3 -1,2°C, humidity outside the table.\n22.12.2026 3:00:12"_s;
        QTest::newRow("en: data back")
            << u"en"_s << told(NotifyCause::DataBack) << u"Farm: Data back"_s
            << u"Farm: Data from the incubator are coming in again."_s + shown;
        QTest::newRow("en: port back")
            << u"en"_s << told(NotifyCause::PortBack, u"COM3"_s) << u"Farm: Serial port back"_s
            << u"Farm: Serial port \"COM3\" is open again."_s + shown;
        QTest::newRow("en: recovered")
            << u"en"_s << told(NotifyCause::SamplesRecovered, u"17"_s) << u"Farm: Lines recovered"_s
            << u"Farm: Lines recovered from the journal: 17."_s + shown;
        QTest::newRow("en: saves failing")
            << u"en"_s << told(NotifyCause::SavesFailing, u"/srv/log/2026-12-22.txt: Disk full"_s)
            << u"Farm: Statistics not saved"_s
            << u"Farm: Statistics are not being saved: /srv/log/2026-12-22.txt: Disk full"_s +
                   shown;
        QTest::newRow("en: saves resumed")
            << u"en"_s << told(NotifyCause::SavesResumed, u"600"_s)
            << u"Farm: Statistics saved again"_s
            << u"Farm: Statistics are being saved again; lines saved late: 600."_s + shown;
        QTest::newRow("en: user stopped")
            << u"en"_s << told(NotifyCause::UserStopped) << u"Farm: Receiving stopped"_s
            << u"Farm: Receiving stopped by the user"_s + shown;
        QTest::newRow("en: user resumed")
            << u"en"_s << told(NotifyCause::UserResumed) << u"Farm: Receiving resumed"_s
            << u"Farm: Receiving resumed"_s + shown;
        // A detail that looks like a placeholder is the detail, not a place for another.
        QTest::newRow("en: a reason with %1 in it")
            << u"en"_s << told(NotifyCause::SavesFailing, u"/srv/%1/x.txt: Disk full"_s)
            << u"Farm: Statistics not saved"_s
            << u"Farm: Statistics are not being saved: /srv/%1/x.txt: Disk full"_s + shown;
        QTest::newRow("ru: T1 repeat")
            << u"ru"_s << NotifyEvent{NotifyCause::T1Alarm, {}, kReadings, at.addSecs(1800), at}
            << u"Farm: Температура T1"_s
            << u"Farm: Температура T1 за пределами допустимых значений!\nПоказания: T1 37,5°C, T2 "
               "36,8°C, T3 29,6°C, влажность 54%.\n22.12.2026 3:30:12\nПродолжается с 22.12.2026 "
               "3:00:12."_s;
        QTest::newRow("ru: port lost before any packet")
            << u"ru"_s << NotifyEvent{NotifyCause::PortLost, u"COM3"_s, {}, at, {}}
            << u"Farm: Ком порт потерян"_s
            << u"Farm: Потеряна связь с ком портом \"COM3\".\nПоказаний ещё не было.\n22.12.2026 "
               "3:00:12"_s;
    }

    void messagesInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(NotifyEvent, event);
        const InterfaceLanguage installed(language);
        const NotifyMessage message = composeMessage(u"Farm"_s, event);
        QTEST(message.title, "title");
        QTEST(message.text, "text");
    }

    // What the settings' check answers, the notice of a failing channel and the test message
    // itself, in the interface's language.
    void answersAndNoticesInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("testTitle");
        QTest::addColumn<QString>("testLine");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("nothingToSendTo");
        QTest::newRow("en") << u"en"_s
                            << u"Telegram: sent\nntfy: not sent: the server answered 500 Internal"_s
                            // A title of plain ASCII goes as it is.
                            << QByteArray("Hatcher: Test")
                            << u"Hatcher: a test of the notifications. The incubator's alarms will "
                               "come here."_s
                            << u"Notification not sent: ntfy: the server answered 500 Internal"_s
                            << u"Neither Telegram nor ntfy is filled in."_s;
        QTest::newRow("ru") << u"ru"_s
                            << u"Telegram: отправлено\nntfy: не отправлено: сервер ответил 500 "
                               "Internal"_s
                            << "=?UTF-8?B?" + u"Hatcher: Проверка"_s.toUtf8().toBase64() + "?="
                            << u"Hatcher: проверка уведомлений. Тревоги инкубатора придут сюда."_s
                            << u"Уведомление не отправлено: ntfy: сервер ответил 500 Internal"_s
                            << u"Не заполнены ни Telegram, ни ntfy."_s;
    }

    void answersAndNoticesInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        const InterfaceLanguage installed(language);
        NotifySettings named = settings();
        named.name = u"Hatcher"_s;
        m_ntfy->setBehaviour(Behaviour::Fail);
        QSignalSpy answers(m_notifier.get(), &PhoneNotifier::testAnswered);
        m_notifier->sendTest(named);
        QTRY_COMPARE(answers.size(), 1);
        QTEST(answers.first().first().toString(), "answer");
        QTEST(firstLine(textOf(m_telegram->requests().first())), "testLine");
        QTEST(m_ntfy->requests().first().headers.value("title"), "testTitle");
        m_notifier->sendTest(NotifySettings{});
        QCOMPARE(answers.size(), 2);
        QTEST(answers.last().first().toString(), "nothingToSendTo");

        makeNotifier(named);
        m_notifier->onNoData();
        QTRY_COMPARE(m_notices->size(), 1);
        QTEST(m_notices->first().first().toString(), "notice");
    }

    // Each reason a server's answer gives, in English.
    void failureReasonsInEnglish_data()
    {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no answer") << Behaviour::Hang << u"no answer from the server"_s;
        QTest::newRow("endless body")
            << Behaviour::Endless << u"the server's answer is longer than 64 KiB"_s;
        QTest::newRow("redirect elsewhere")
            << Behaviour::Redirect
            << u"the server answered 307 Temporary Redirect; its redirect to <other "
               "host>/elsewhere is not followed"_s;
        QTest::newRow("500") << Behaviour::Fail << u"the server answered 500 Internal"_s;
    }

    void failureReasonsInEnglish()
    {
        QFETCH(Behaviour, behaviour);
        QFETCH(QString, reason);
        const InterfaceLanguage english(u"en"_s);
        reason.replace(u"<other host>"_s, m_ntfy->baseUrl());
        // Long enough that only the reply's own end answers first, but where it never ends.
        DeliveryTiming timing = kQuickTiming;
        timing.requestTimeout =
            std::chrono::milliseconds(behaviour == Behaviour::Hang ? 400 : 1500);
        m_notifier->setTiming(timing);
        m_telegram->setBehaviour(behaviour);
        m_telegram->setRedirectTarget(m_ntfy->baseUrl().toLatin1() + "/elsewhere");
        QSignalSpy answers(m_notifier.get(), &PhoneNotifier::testAnswered);
        m_notifier->sendTest(settings(true, false));
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 5000);
        QCOMPARE(answers.first().first().toString(), u"Telegram: not sent: "_s + reason);
    }

    // The line that tells of messages the full queue dropped is added as the message goes,
    // in the language of the run.
    void droppedMessagesAreToldInEnglish()
    {
        const InterfaceLanguage english(u"en"_s);
        makeNotifier(settings(false, true));
        m_ntfy->setBehaviour(Behaviour::Hang);
        for (int i = 1; i <= NotifyChannel::kQueueLimit + 2; ++i)
            m_notifier->onSamplesRecovered(i);
        QTRY_COMPARE(m_ntfy->requests().size(), 1);
        m_ntfy->clearRequests();
        m_ntfy->setBehaviour(Behaviour::Answer);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ntfy->requests().isEmpty(), 5000);
        const QString text = textOf(m_ntfy->requests().first());
        // The name is the user's, in whatever language it was typed.
        QCOMPARE(firstLine(text), u"Инкубатор 2: Lines recovered from the journal: 1."_s);
        QVERIFY2(text.endsWith(u"\nMessages not sent because the queue was full: 2."_s),
                 qPrintable(text));
    }

    void requestsOfBothChannels()
    {
        m_notifier->onReadings(kReadings);
        latch(true, false, false);
        QTRY_COMPARE(m_telegram->requests().size(), 1);
        QTRY_COMPARE(m_ntfy->requests().size(), 1);

        const LocalHttpServer::Request telegram = m_telegram->requests().first();
        QCOMPARE(telegram.method, QByteArray("POST"));
        QCOMPARE(telegram.target, QByteArray("/bot" + kToken.toLatin1() + "/sendMessage"));
        QCOMPARE(telegram.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(telegram.body).object();
        QCOMPARE(body.size(), 2);
        QCOMPARE(body.value(QStringLiteral("chat_id")).toInteger(), 42);
        const QString text = body.value(QStringLiteral("text")).toString();
        QCOMPARE(text,
                 QStringLiteral("Инкубатор 2: Температура T1 за пределами допустимых значений!\n"
                                "Показания: T1 37,5°C, T2 36,8°C, T3 29,6°C, влажность 54%.\n"
                                "22.12.2026 3:00:12"));

        const LocalHttpServer::Request ntfy = m_ntfy->requests().first();
        QCOMPARE(ntfy.method, QByteArray("POST"));
        QCOMPARE(ntfy.target, kTopic.toLatin1());
        QCOMPARE(ntfy.headers.value("title"),
                 "=?UTF-8?B?" + QStringLiteral("Инкубатор 2: Температура T1").toUtf8().toBase64() +
                     "?=");
        QCOMPARE(ntfy.headers.value("priority"), QByteArray("high"));
        QCOMPARE(ntfy.headers.value("content-type"), QByteArray("text/plain; charset=utf-8"));
        QCOMPARE(QString::fromUtf8(ntfy.body), text);
    }

    void reportsAreNotUrgentAndChatMayBeAName()
    {
        NotifySettings s = settings();
        s.telegramChat = QStringLiteral("@incubator_channel");
        s.name = QStringLiteral("Hen house");
        m_notifier->setSettings(s);
        m_notifier->onSamplesRecovered(3);
        QTRY_COMPARE(m_ntfy->requests().size(), 1);
        QTRY_COMPARE(m_telegram->requests().size(), 1);
        QCOMPARE(m_ntfy->requests().first().headers.value("title"),
                 QStringLiteral("Hen house: Строки восстановлены")
                         .toUtf8()
                         .toBase64()
                         .prepend("=?UTF-8?B?") +
                     "?=");
        QVERIFY(!m_ntfy->requests().first().headers.contains("priority"));
        QCOMPARE(QJsonDocument::fromJson(m_telegram->requests().first().body)
                     .object()
                     .value(QStringLiteral("chat_id"))
                     .toString(),
                 QStringLiteral("@incubator_channel"));
    }

    void onePerLatchRepeatsUntilReset()
    {
        makeNotifier(settings(false, true));
        for (int packet = 0; packet < 5; ++packet)
            latch(true, false, false);
        QTRY_COMPARE(m_ntfy->requests().size(), 1);

        m_clock.advance(29 * 60 + 59);
        m_notifier->checkRepeats();
        m_clock.advance(1);
        latch(true, true, false);
        m_notifier->checkRepeats();
        QTRY_COMPARE(m_ntfy->requests().size(), 3);
        QCOMPARE(
            heads(*m_ntfy),
            QStringList(
                {QStringLiteral("Инкубатор 2: Температура T1 за пределами допустимых значений!"),
                 QStringLiteral("Инкубатор 2: Температура T2 за пределами допустимых значений!"),
                 QStringLiteral("Инкубатор 2: Температура T1 за пределами допустимых значений!")}));
        QVERIFY(textOf(m_ntfy->requests().at(2))
                    .endsWith(QStringLiteral("Продолжается с 22.12.2026 3:00:12.")));

        // The user resets T1 alone: T2 goes on repeating, T1 does not.
        resetAlarm(AlarmChannel::T1);
        m_clock.advance(30 * 60);
        m_notifier->checkRepeats();
        QTRY_COMPARE(m_ntfy->requests().size(), 4);
        QVERIFY(firstLine(textOf(m_ntfy->requests().at(3))).contains(QStringLiteral("T2")));

        // A new latch after the reset is a new alarm.
        latch(true, false, false);
        QTRY_COMPARE(m_ntfy->requests().size(), 5);
        QVERIFY(!textOf(m_ntfy->requests().at(4)).contains(QStringLiteral("Продолжается")));
        QTest::qWait(100);
        QCOMPARE(m_ntfy->requests().size(), 5);
    }

    void zeroRepeatMinutesSendsOnce()
    {
        NotifySettings s = settings(false, true);
        s.repeatMinutes = 0;
        makeNotifier(s);
        m_notifier->onNoData();
        QTRY_COMPARE(m_ntfy->requests().size(), 1);
        m_clock.advance(24 * 3600);
        m_notifier->checkRepeats();
        QTest::qWait(100);
        QCOMPARE(m_ntfy->requests().size(), 1);
    }

    // A hand-edited RepeatMinutes is held to a day at most and never repeats faster than its
    // minutes; huge values overflowed the seconds and paged the phone every second.
    void repeatIntervalOfAHandEditedFile_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("minutes");
        QTest::newRow("huge") << QByteArray("40000000") << 24 * 60;
        QTest::newRow("largest") << QByteArray("0x7fffffff") << 24 * 60;
        QTest::newRow("one past a day") << QByteArray("1441") << 24 * 60;
        QTest::newRow("one") << QByteArray("1") << 1;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("-40000000") << 0;
        QTest::newRow("smallest") << QByteArray("-2147483648") << 0;
    }

    void repeatIntervalOfAHandEditedFile()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, minutes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QFile seed(path);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("[Notify]\r\nNtfyUrl=" + (m_ntfy->baseUrl() + kTopic).toLatin1() +
                   "\r\nRepeatMinutes=" + value + "\r\n");
        seed.close();
        makeNotifier(settings(false, false));
        m_notifier->loadSettings(IniFile(path));
        QCOMPARE(m_notifier->settings().repeatMinutes, minutes);

        m_notifier->onNoData();
        QTRY_COMPARE(m_ntfy->requests().size(), 1);
        const qint64 interval = minutes > 0 ? qint64(minutes) * 60 : 2 * 24 * 3600;
        // A second later, and a second before the interval is up: no repeat yet.
        m_clock.advance(1);
        m_notifier->checkRepeats();
        m_clock.advance(interval - 2);
        m_notifier->checkRepeats();
        QTest::qWait(50);
        QCOMPARE(m_ntfy->requests().size(), 1);
        m_clock.advance(1);
        m_notifier->checkRepeats();
        QTRY_COMPARE(m_ntfy->requests().size(), minutes > 0 ? 2 : 1);
    }

    void outagesEndWithOneMessage()
    {
        makeNotifier(settings(false, true));
        m_notifier->onDataBack();
        m_notifier->onPortBack(QStringLiteral("COM1"));
        for (int tick = 0; tick < 3; ++tick) {
            m_notifier->onNoData();
            m_notifier->onPortLost(QStringLiteral("COM1"));
        }
        m_notifier->onDataBack();
        m_notifier->onDataBack();
        m_notifier->onPortBack(QStringLiteral("COM1"));
        m_notifier->onSamplesRecovered(0);
        QTRY_COMPARE(m_ntfy->requests().size(), 4);
        m_notifier->onSavesFailing(QStringLiteral("disk full"));
        m_notifier->onSavesResumed(12);
        QTRY_COMPARE(m_ntfy->requests().size(), 6);
        QTest::qWait(100);
        QCOMPARE(heads(*m_ntfy),
                 QStringList({QStringLiteral("Инкубатор 2: Нет данных от инкубатора."),
                              QStringLiteral("Инкубатор 2: Потеряна связь с ком портом \"COM1\"."),
                              QStringLiteral("Инкубатор 2: Данные от инкубатора снова поступают."),
                              QStringLiteral("Инкубатор 2: Ком порт \"COM1\" снова открыт."),
                              QStringLiteral("Инкубатор 2: Статистика не сохраняется: disk full"),
                              QStringLiteral("Инкубатор 2: Статистика снова сохраняется, записано "
                                             "с опозданием строк: 12.")}));
        m_clock.advance(3600);
        m_notifier->checkRepeats();
        QTest::qWait(100);
        QCOMPARE(m_ntfy->requests().size(), 6);
    }

    void nothingIsSentWithoutChannels()
    {
        makeNotifier(NotifySettings{});
        latch(true, true, true);
        m_notifier->onNoData();
        QTest::qWait(100);
        QCOMPARE(m_telegram->requests().size() + m_ntfy->requests().size(), 0);
        QCOMPARE(m_notices->size(), 0);
    }

    void failuresAreRetriedAndNoticedOnce_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << "refuse"
                                 << "Connection refused";
        QTest::newRow("hangs") << "hang"
                               << "нет ответа от сервера";
        QTest::newRow("500") << "fail"
                             << "сервер ответил 500 Internal";
    }

    void failuresAreRetriedAndNoticedOnce()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        makeNotifier(settings(true, false));
        if (fault == u"refuse")
            m_telegram->close();
        else
            m_telegram->setBehaviour(fault == u"hang" ? Behaviour::Hang : Behaviour::Fail);

        // Ticks of a window timer go on while the server keeps the notifier waiting.
        QTimer blink;
        int ticks = 0;
        connect(&blink, &QTimer::timeout, [&ticks] { ++ticks; });
        blink.start(20);

        latch(true, false, false);
        latch(true, true, false);
        QTRY_VERIFY_WITH_TIMEOUT(m_notices->size() == 1, 5000);
        QCOMPARE(m_notices->first().first().toString(),
                 QStringLiteral("Уведомление не отправлено: Telegram: ") + reason);

        if (fault != u"refuse")
            QTRY_VERIFY_WITH_TIMEOUT(m_telegram->requests().size() >= 3, 10000);
        else
            QTest::qWait(500);
        QCOMPARE(m_notices->size(), 1);
        QCOMPARE(m_cleared->size(), 0);
        QVERIFY(ticks > 5);
        // Each retry is in the diagnostics log with its reason, though the notice came once.
        const QString logged = QStringLiteral("incubator.alarms Telegram not sent: ") + reason;
        QVERIFY2(std::count_if(g_printed.begin(), g_printed.end(),
                               [&](const QString& line) { return line.startsWith(logged); }) >=
                     (fault == u"refuse" ? 1 : 2),
                 qPrintable(g_printed.join(u'\n')));

        // Healed: both messages arrive, in order, and the notice goes.
        m_telegram->clearRequests();
        m_telegram->setBehaviour(Behaviour::Answer);
        if (fault == u"refuse")
            QVERIFY(m_telegram->listen());
        QTRY_COMPARE_WITH_TIMEOUT(m_telegram->requests().size(), 2, 10000);
        QTRY_COMPARE(m_cleared->size(), 1);
        QCOMPARE(
            heads(*m_telegram),
            QStringList(
                {QStringLiteral("Инкубатор 2: Температура T1 за пределами допустимых значений!"),
                 QStringLiteral("Инкубатор 2: Температура T2 за пределами допустимых значений!")}));
        QCOMPARE(m_notices->size(), 1);

        // A new failure after the success is told again.
        m_telegram->setBehaviour(Behaviour::Fail);
        m_notifier->onNoData();
        QTRY_COMPARE(m_notices->size(), 2);
    }

    void hostileRepliesFailWithTheirReason_data()
    {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        const QString tooLong = QStringLiteral("ответ сервера длиннее 64 КиБ");
        QTest::newRow("endless body") << Behaviour::Endless << QByteArray() << tooLong;
        QTest::newRow("500 with a long body")
            << Behaviour::Answer << QByteArray(64 * 1024 + 1, '{') << tooLong;
        QTest::newRow("redirect elsewhere")
            << Behaviour::Redirect << QByteArray()
            << QStringLiteral("сервер ответил 307 Temporary Redirect, перенаправление на "
                              "<other host>/elsewhere не выполняется");
    }

    void hostileRepliesFailWithTheirReason()
    {
        QFETCH(Behaviour, behaviour);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        reason.replace(QStringLiteral("<other host>"), m_ntfy->baseUrl());
        // A time-out long enough that only the reply's own end can answer first.
        DeliveryTiming timing = kQuickTiming;
        timing.requestTimeout = std::chrono::milliseconds(1500);
        m_notifier->setTiming(timing);
        m_telegram->setBehaviour(behaviour);
        m_telegram->setAnswer(500, "Internal Server Error", body);
        m_telegram->setRedirectTarget(m_ntfy->baseUrl().toLatin1() + "/elsewhere");

        QSignalSpy answers(m_notifier.get(), &PhoneNotifier::testAnswered);
        QElapsedTimer elapsed;
        elapsed.start();
        m_notifier->sendTest(settings(true, false));
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 5000);
        QCOMPARE(answers.first().first().toString(),
                 QStringLiteral("Telegram: не отправлено: ") + reason);
        QVERIFY(elapsed.elapsed() < 1500);
        // Nothing of the alarm reached the host the redirect pointed to.
        QCOMPARE(m_ntfy->requests().size(), 0);
    }

    void changedSettingsTakeEffectAtOnce()
    {
        DeliveryTiming slowRetries = kQuickTiming;
        slowRetries.firstRetry = std::chrono::milliseconds(60'000);
        m_notifier->setTiming(slowRetries);
        m_telegram->setAnswer(401, "Unauthorized", R"({"ok":false,"description":"Unauthorized"})");
        m_notifier->onNoData();
        QTRY_COMPARE(m_notices->size(), 1);
        QCOMPARE(m_telegram->requests().size(), 1);

        // The corrected token goes out now, not after the minute's pause.
        NotifySettings corrected = settings();
        corrected.telegramToken = QStringLiteral("123456789:corrected");
        m_telegram->setAnswer(200, "OK", R"({"ok":true})");
        m_notifier->setSettings(corrected);
        QTRY_COMPARE(m_telegram->requests().size(), 2);
        QCOMPARE(m_telegram->requests().at(1).target,
                 QByteArray("/bot123456789:corrected/sendMessage"));
        QTRY_COMPARE(m_cleared->size(), 1);

        // A failing channel switched off takes its messages and its notice with it.
        m_ntfy->setBehaviour(Behaviour::Fail);
        m_notifier->onPortLost(QStringLiteral("COM1"));
        QTRY_COMPARE(m_notices->size(), 2);
        QVERIFY(m_notices->last().first().toString().contains(QStringLiteral("ntfy")));
        const qsizetype attempts = m_ntfy->requests().size();
        m_notifier->setSettings(settings(true, false));
        QCOMPARE(m_cleared->size(), 2);
        QTest::qWait(200);
        QCOMPARE(m_ntfy->requests().size(), attempts);
    }

    void retryPausesGrowToTheirLimit()
    {
        makeNotifier(settings(true, false));
        m_telegram->setBehaviour(Behaviour::Fail);
        QElapsedTimer elapsed;
        QList<qint64> times;
        connect(m_telegram.get(), &LocalHttpServer::requestReceived,
                [&] { times.append(elapsed.elapsed()); });
        elapsed.start();
        m_notifier->onNoData();
        QTRY_VERIFY_WITH_TIMEOUT(times.size() >= 7, 10000);

        // Pauses of 50, 100, 200 ms, then 200 ms each: never shorter, and no longer doubling.
        const qint64 least[] = {45, 90, 180, 180, 180, 180};
        for (int i = 0; i < 6; ++i)
            QVERIFY2(times[i + 1] - times[i] >= least[i], qPrintable(QString::number(i)));
        QVERIFY(times[6] - times[5] < 1000);
    }

    void queueKeepsTheNewestHundred()
    {
        makeNotifier(settings(false, true));
        m_ntfy->setBehaviour(Behaviour::Hang);
        for (int i = 1; i <= 105; ++i)
            m_notifier->onSamplesRecovered(i);
        QCOMPARE(m_notifier->droppedCount(), 5);
        QTRY_COMPARE(m_ntfy->requests().size(), 1);

        m_ntfy->clearRequests();
        m_ntfy->setBehaviour(Behaviour::Answer);
        QTRY_COMPARE_WITH_TIMEOUT(m_ntfy->requests().size(), 100, 20000);
        const QStringList texts = [this] {
            QStringList all;
            for (const LocalHttpServer::Request& request : m_ntfy->requests())
                all.append(textOf(request));
            return all;
        }();
        // The one under way when the queue overflowed stayed; the next five oldest went.
        QVERIFY(firstLine(texts.at(0)).endsWith(QStringLiteral(": 1.")));
        QVERIFY(
            texts.at(0).endsWith(QStringLiteral("\nНе отправлено из-за переполнения очереди: 5.")));
        QVERIFY(firstLine(texts.at(1)).endsWith(QStringLiteral(": 7.")));
        QVERIFY(!texts.at(1).contains(QStringLiteral("переполнения")));
        QVERIFY(firstLine(texts.at(99)).endsWith(QStringLiteral(": 105.")));
    }

    void tokenIsNeverShown()
    {
        makeNotifier(settings(true, false));
        // A server that echoes the request's path in its explanation.
        m_telegram->setAnswer(401, "Unauthorized",
                              R"({"ok":false,"description":"Unauthorized /bot)" +
                                  kToken.toLatin1() + R"(/sendMessage"})");
        QSignalSpy answers(m_notifier.get(), &PhoneNotifier::testAnswered);
        m_notifier->sendTest(settings(true, false));
        QTRY_COMPARE(answers.size(), 1);
        m_notifier->onNoData();
        QTRY_COMPARE(m_notices->size(), 1);

        const QString answer = answers.first().first().toString();
        const QString notice = m_notices->first().first().toString();
        QCOMPARE(answer, QStringLiteral("Telegram: не отправлено: сервер ответил 401 Unauthorized "
                                        "/bot***/sendMessage"));
        QVERIFY(!notice.contains(kToken));
        QVERIFY(notice.contains(QStringLiteral("***")));
        QVERIFY(g_printed.contains(QStringLiteral("incubator.alarms Telegram not sent: сервер "
                                                  "ответил 401 Unauthorized /bot***/sendMessage "
                                                  "- next try in 50 ms")));
        // cleanup() checks every line Qt printed meanwhile.
    }

    void testMessageAnswersPerChannel()
    {
        m_ntfy->setBehaviour(Behaviour::Fail);
        QSignalSpy answers(m_notifier.get(), &PhoneNotifier::testAnswered);
        m_notifier->sendTest(settings());
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(answers.first().first().toString(),
                 QStringLiteral(
                     "Telegram: отправлено\nntfy: не отправлено: сервер ответил 500 Internal"));
        QCOMPARE(
            firstLine(textOf(m_telegram->requests().first())),
            QStringLiteral("Инкубатор 2: проверка уведомлений. Тревоги инкубатора придут сюда."));
        // A test goes outside the queue: nothing is retried, nothing noticed.
        QTest::qWait(200);
        QCOMPARE(m_ntfy->requests().size(), 1);
        QCOMPARE(m_notices->size(), 0);

        m_notifier->sendTest(NotifySettings{});
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers.last().first().toString(),
                 QStringLiteral("Не заполнены ни Telegram, ни ntfy."));
    }

    void anyChannelKeyKeepsTheFileToItsOwner_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ownerOnly");
        QTest::newRow("nothing set") << QString() << QString() << false;
        QTest::newRow("default value written out")
            << QStringLiteral("RepeatMinutes") << QStringLiteral("30") << false;
        QTest::newRow("a name alone") << QStringLiteral("Name") << QStringLiteral("Ферма") << true;
        QTest::newRow("ntfy topic with credentials")
            << QStringLiteral("NtfyUrl") << QStringLiteral("https://user:pass@ntfy.example/x")
            << true;
        QTest::newRow("token") << QStringLiteral("TelegramToken") << kToken << true;
        QTest::newRow("chat") << QStringLiteral("TelegramChat") << QStringLiteral("42") << true;
        QTest::newRow("own bot API")
            << QStringLiteral("TelegramApi") << QStringLiteral("https://key@bots.example") << true;
    }

    // Whatever the section holds may be what protects the alerts (an ntfy topic is its own
    // password): any value set, by the dialog or by hand, keeps the file from other users.
    void anyChannelKeyKeepsTheFileToItsOwner()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, ownerOnly);
        const QFile::Permissions shared =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions expected =
            ownerOnly ? QFile::ReadOwner | QFile::WriteOwner : shared;
        QTemporaryDir dir;

        IniFile byHand(dir.filePath(QStringLiteral("by-hand.ini")));
        QVERIFY(byHand.writeString(u"ComPort1", u"Port", QStringLiteral("COM3")));
        if (!key.isEmpty())
            QVERIFY(byHand.writeString(u"Notify", key, value));
        QVERIFY(QFile::setPermissions(byHand.path(), shared));
        PhoneNotifier loaded(m_clock);
        loaded.loadSettings(byHand);
        QCOMPARE(modeOf(byHand.path()), expected);

        IniFile stored(dir.filePath(QStringLiteral("stored.ini")));
        QVERIFY(stored.writeString(u"ComPort1", u"Port", QStringLiteral("COM3")));
        QVERIFY(QFile::setPermissions(stored.path(), shared));
        QVERIFY(loaded.storeSettings(stored));
        QCOMPARE(modeOf(stored.path()), expected);
    }

    void settingsRoundTripWithOwnerOnlyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("incubator.ini"));
        QFile seed(path);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("[ComPort1]\r\nPort=COM3\r\n");
        seed.close();
        const QFile::Permissions shared =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path, shared));
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

        IniFile file(path);
        PhoneNotifier fresh(m_clock);
        fresh.loadSettings(file);
        QCOMPARE(fresh.settings(), NotifySettings{});
        QCOMPARE(fresh.settings().name, QStringLiteral("Инкубатор"));
        QCOMPARE(fresh.settings().telegramApi, QStringLiteral("https://api.telegram.org"));
        QCOMPARE(fresh.settings().repeatMinutes, 30);
        QVERIFY(fresh.storeSettings(file));
        QCOMPARE(modeOf(path), shared);

        NotifySettings stored = settings();
        stored.repeatMinutes = 5;
        m_notifier->setSettings(stored);
        QVERIFY(m_notifier->storeSettings(file));
        QCOMPARE(modeOf(path), ownerOnly);
        // Later atomic rewrites, by anyone, keep the file to its owner.
        QVERIFY(file.writeString(u"ComPort1", u"Port", QStringLiteral("COM4")));
        QCOMPARE(modeOf(path), ownerOnly);

        PhoneNotifier loaded(m_clock);
        loaded.loadSettings(file);
        QCOMPARE(loaded.settings(), stored);
        QCOMPARE(file.readString(u"ComPort1", u"Port", QString()), QStringLiteral("COM4"));

        QVERIFY(file.writeInteger(u"Notify", u"RepeatMinutes", -3));
        loaded.loadSettings(file);
        QCOMPARE(loaded.settings().repeatMinutes, 0);

        // A token put in by hand is protected as soon as it is read.
        QVERIFY(QFile::setPermissions(path, shared));
        loaded.loadSettings(file);
        QCOMPARE(modeOf(path), ownerOnly);

        // A new file that is to hold a token never exists with wider permissions.
        IniFile newFile(dir.filePath(QStringLiteral("new.ini")));
        QVERIFY(m_notifier->storeSettings(newFile));
        QCOMPARE(modeOf(newFile.path()), ownerOnly);
    }
};

QTEST_GUILESS_MAIN(TestPhoneNotifier)
#include "tst_phonenotifier.moc"
