/*
 * Drives a MonitorSession from end to end: packets written to a pseudo-terminal go in, and what
 * comes out is checked in its signals, its sample log, the files under a temporary folder, an MQTT
 * broker and the messages that reach a local HTTP server. start() writes an ini file and runs the
 * start-up calls in a fixed order, so init() must already have made the folder and the terminal.
 * The server and the fixed clock are shared by the tests; the folder, the terminal and the list of
 * requests are fresh for each. Phone messages arrive through the event loop, so they are polled
 * for, while state that must be settled when a signal arrives is compared at once.
 */
#include "base/IniFile.h"
#include "samples/SampleLineReaders.h"
#include "session/MonitorSession.h"
#include "tests/mqtt/MosquittoBroker.h"
#include "tests/mqtt/MqttSubscriber.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestClock.h"
#include "translations/InterfaceLanguage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Outputs 2 and 5 on, T1 37,5, T2 36,8, T3 29,6: humidity 54.
const QByteArray kPacket("\x12\x58\x02\x4D\x02\xDA\x01\xDC", 8);
// The line kPacket becomes when the time comes from m_clock. The seconds are compared too, so the
// clock has to stand at 9:05:07 for both packets of the first test.
const QString kLine =
    QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");

// A line of the day before the packet's, as a crash left it in the journal.
const QString kJournalLine =
    QStringLiteral("T1=37,4  T2=36,9  T3=29,5  HM=55  OUT=1_______  21.12.24 9:04:59");

// A tenth of the product's watchdog interval: the tests of silence wait no seconds.
constexpr int kWatchdogMs = NoDataWatchdog::kIntervalMs / 10;

// A clock that moves on by a second each time it is read: two readings of it for one packet
// fall into two seconds, as the system's clock may at a second's end.
class TickingClock final : public Clock {
public:
    // Advances first and returns after, so the first reading is 9:05:08, the second 9:05:09.
    QDateTime now() const override { return m_now = m_now.addSecs(1); }

private:
    // Mutable because now() is const, yet each reading has to move the time on.
    mutable QDateTime m_now{QDate(2024, 12, 21), QTime(9, 5, 7)};
};

} // namespace

// The monitor's core without a window: a pseudo-terminal for the controller, a local server
// for the phone.
class TestMonitorSession : public QObject {
    Q_OBJECT

private:
    // A session on the terminal, started as the window starts it, with more lines of the
    // port's section and more sections.
    std::unique_ptr<MonitorSession> start(const QByteArray& portLines = {},
                                          const QByteArray& sections = {},
                                          const Clock* clock = nullptr)
    {
        // The ini file sits in the folder the session gets as its own, beside the log folder that
        // the tests read.
        const QString path = m_dir->filePath(QStringLiteral("incubator-monitor.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        // portLines follow Port= directly and so fall into [ComPort1]. They must end in a line
        // break, or the [Notify] header would be glued to the last of them; sections must begin
        // with a header of their own, or they would count as part of [Notify].
        file.write("[ComPort1]\r\nPort=" + m_pty->slavePath().toLocal8Bit() + "\r\n" + portLines +
                   "[Notify]\r\nNtfyUrl=" + m_server.baseUrl().toLatin1() + "/incubator\r\n" +
                   sections);
        // Closing flushes the text to disk before IniFile reads the same path below.
        file.close();
        MonitorSession::Intervals intervals{kWatchdogMs};
        // Each of these times is below the five seconds that QTRY_COMPARE polls by default, which
        // is how the tests wait for phone messages.
        intervals.delivery = {std::chrono::milliseconds(2000), std::chrono::milliseconds(100),
                              std::chrono::milliseconds(400)};
        auto session =
            std::make_unique<MonitorSession>(m_dir->path(), clock ? *clock : m_clock, intervals);
        const IniFile settings(path);
        session->loadPortSettings(settings);
        session->setLimits(AlarmLimits::fromSettings(settings));
        session->loadAlarmSettings(settings);
        // Comes before the journal is recovered, since the recovery is itself reported to the
        // phone and this section holds the phone's address.
        session->loadNotifierSettings(settings);
        // Comes before the port opens, so that lines left from an earlier run are dealt with ahead
        // of any new packet: the daily file and the phone both show the recovery first.
        session->recoverJournal();
        // Opens the port only if portLines held OpenStart=1; with no port lines the session starts
        // with the port closed.
        session->openPortAtStart();
        session->loadRecordSettings(settings);
        session->startPublisher(settings);
        session->finishStartUp();
        return session;
    }

    // The first lines of the messages the phone got.
    QStringList heads() const
    {
        // Keeps the server's order, so comparing the whole list checks the order of the messages
        // and that there is no extra one, not just their text.
        QStringList heads;
        for (const LocalHttpServer::Request& request : m_server.requests())
            heads.append(QString::fromUtf8(request.body).section(u'\n', 0, 0));
        return heads;
    }

    // The titles of the messages the phone got, as ntfy shows them.
    QStringList titles() const
    {
        QStringList titles;
        for (const LocalHttpServer::Request& request : m_server.requests()) {
            const QByteArray title = request.headers.value("title");
            const QByteArray encoded = "=?UTF-8?B?";
            // A title outside ASCII travels as an encoded word, which is base64 of UTF-8 between a
            // ten-character prefix and "?=". For "=?UTF-8?B?SGk=?=", sliced(10) leaves "SGk=?=",
            // chopped(2) leaves "SGk=", and that decodes to "Hi". Any other title is taken as it
            // stands.
            titles.append(title.startsWith(encoded) && title.endsWith("?=")
                              ? QString::fromUtf8(
                                    QByteArray::fromBase64(title.sliced(encoded.size()).chopped(2)))
                              : QString::fromLatin1(title));
        }
        return titles;
    }

    // Replaced by init() before each test, which deletes the previous folder with its files.
    // Sessions are locals of the tests, so they are gone by then.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PseudoTerminal> m_pty;
    TestClock m_clock;
    // Listens once for the whole run; its address goes into the ini file of every session that
    // start() makes.
    LocalHttpServer m_server;

private Q_SLOTS:
    // With the proxy switched off, requests to the local server go there directly, whatever proxy
    // the machine is set up with.
    void initTestCase()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(m_server.listen());
    }

    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // row sees files or messages left by another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_pty = std::make_unique<PseudoTerminal>();
        m_server.clearRequests();
    }

    // One packet: the readings told, the alarm latched, the line in the log and, at the save
    // step, in today's file.
    void packetToAlarmLogAndDailyFile()
    {
        // Limits are in tenths of a degree, like the readings. T1_HI=375 against a reading of 375
        // raises the alarm, so a value equal to the upper limit already counts as out of range.
        auto session = start("OpenStart=1\r\n", "[Alarm]\r\nT1_HI=375\r\n[LogFile]\r\nTime=1\r\n");
        QVERIFY(session->port().isConnected());
        QSignalSpy decoded(session.get(), &MonitorSession::readingsDecoded);
        QSignalSpy alarmsChanged(session.get(), &MonitorSession::alarmsChanged);
        // The spies are attached before the packet is written, as a QSignalSpy records only what
        // is emitted after it was made.
        QSignalSpy told(session.get(), &MonitorSession::eventTold);
        QVERIFY(m_pty->write(kPacket));
        QVERIFY(decoded.wait(2000));
        QCOMPARE(decoded.first().at(0).value<Readings>().t1, 375);
        QVERIFY(session->alarms().raised(AlarmChannel::T1));
        QVERIFY(!session->alarms().raised(AlarmChannel::T2));
        // Compared without polling: by the time the wait for readingsDecoded returns, the alarm
        // has to be latched and announced.
        QCOMPARE(alarmsChanged.count(), 1);
        // Shown once the journal holds it.
        QTRY_COMPARE(session->sampleLog().lineCount(), 1);
        QCOMPARE(session->sampleLog().line(0), kLine);
        QCOMPARE(session->lastReadings()->hm, 54);

        // A second packet latches nothing new.
        QVERIFY(m_pty->write(kPacket));
        // wait() needs a new emission after the call, so the first packet's signal cannot satisfy
        // it.
        QVERIFY(decoded.wait(2000));
        QCOMPARE(alarmsChanged.count(), 1);

        // The save step is run by hand, so the test does not depend on the save timer.
        QVERIFY(session->runSaveStep());
        QFile daily(m_dir->filePath(QStringLiteral("log/2024-12-21.txt")));
        QVERIFY(daily.open(QIODevice::ReadOnly));
        // In the daily file the line break stands before each line and none follows the last. Both
        // packets bear the same second and still make two lines, as equal lines are not merged.
        QCOMPARE(daily.readAll(), (u"\r\n"_s + kLine + u"\r\n"_s + kLine).toLatin1());
        // Two packets over the limit give one message, because the second finds the alarm already
        // latched.
        QTRY_COMPARE(heads(), QStringList{QStringLiteral(
                                  "Инкубатор: Температура T1 за пределами допустимых значений!")});
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.first().at(0).value<NotifyCause>(), NotifyCause::T1Alarm);
    }

    // The state on the broker carries the time of the line its packet made, though the clock
    // moves on between the two.
    void stateCarriesTheTimeOfItsLine()
    {
        if (MosquittoBroker::program().isEmpty())
            QSKIP("mosquitto is not installed");
        MosquittoBroker broker(m_dir->path(), {});
        QVERIFY(broker.start());
        MqttSubscriber subscriber;
        subscriber.connectTo(broker.port());
        // The subscription has to stand before the session starts, so that the subscriber is there
        // to hear the first messages.
        QTRY_VERIFY(subscriber.subscribed());
        // Declared before the session and therefore destroyed after it, so the session has a live
        // clock to the end.
        TickingClock clock;
        auto session =
            start("OpenStart=1\r\n",
                  "[Mqtt]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(broker.port()) + "\r\n",
                  &clock);
        // Waiting for "online" makes sure the session has reached the broker before the packet is
        // sent.
        QTRY_COMPARE(subscriber.last("incubator/status"), QByteArray("online"));
        QSignalSpy decoded(session.get(), &MonitorSession::readingsDecoded);
        QVERIFY(m_pty->write(kPacket));
        QVERIFY(decoded.wait(2000));
        QTRY_VERIFY(!subscriber.last("incubator/state").isEmpty());
        const QJsonObject state =
            QJsonDocument::fromJson(subscriber.last("incubator/state")).object();
        const QDateTime published =
            QDateTime::fromString(state.value(u"time"_s).toString(), Qt::ISODate);
        const QString line = session->sampleLog().line(0);
        // The two times are compared with each other, not with a fixed one, since the start-up may
        // have read the clock any number of times. Had the line and the state each read it, they
        // would differ by at least a second, say 9:05:08 and 9:05:09. The format "h:mm:ss" has no
        // leading zero, like the line.
        QCOMPARE(published.time().toString(u"h:mm:ss"), get_time(line));
        QCOMPARE(published.date().toString(u"dd.MM.yy"), get_date(line));
    }

    void checksumFailureIsToldAndDropped()
    {
        auto session = start("OpenStart=1\r\n");
        QSignalSpy failed(session.get(), &MonitorSession::checksumFailed);
        QSignalSpy decoded(session.get(), &MonitorSession::readingsDecoded);
        QByteArray broken = kPacket;
        // Flipping the lowest bit of the last byte keeps the length at eight, so the packet
        // arrives complete and fails on its content alone.
        broken[7] = char(broken[7] ^ 1);
        QVERIFY(m_pty->write(broken));
        QVERIFY(failed.wait(2000));
        QCOMPARE(decoded.count(), 0);
        QCOMPARE(session->sampleLog().lineCount(), 0);
        // A packet that fails leaves no trace: no readings, no line in the log, and lastReadings()
        // still empty.
        QVERIFY(!session->lastReadings());
    }

    void settingsAreAppliedWholeOrNotAtAll_data()
    {
        QTest::addColumn<QByteArray>("sections");
        QTest::addColumn<QString>("refusal");
        // Valid settings that come with the good and the bad values alike. In a refused row they
        // show that nothing was applied, not even the sections that were in order.
        const QByteArray rest = "[Alarm]\r\nT1_enable=0\r\n[ComPort1]\r\nSignalOffData=1\r\n";
        QTest::newRow("taken") << "[Form]\r\nSkipData=5\r\n[LogFile]\r\nTime=7\r\n" + rest
                               << QString();
        QTest::newRow("skip count too large")
            << "[Form]\r\nSkipData=121\r\n[LogFile]\r\nTime=7\r\n" + rest
            << u"[Form] SkipData=121 is outside 1..120"_s;
        QTest::newRow("save interval too large")
            << "[Form]\r\nSkipData=5\r\n[LogFile]\r\nTime=61\r\n" + rest
            << u"[LogFile] Time=61 is outside 0..60"_s;
        // No bytes means the test writes no file. Only the start of the message is given, as the
        // path after it changes with each run.
        QTest::newRow("no file") << QByteArray() << u"Cannot read "_s;
        // SkipData missing reads as 0, below the dialog's range: what a missing key means.
        QTest::newRow("skip count missing") << "[LogFile]\r\nTime=7\r\n" + rest << QString();
    }

    // The file read again while running: taken whole, or refused with the reason and nothing
    // changed.
    void settingsAreAppliedWholeOrNotAtAll()
    {
        QFETCH(QByteArray, sections);
        QFETCH(QString, refusal);
        // Started without these settings, so the values from before are known: save interval 0,
        // skip count 0, T1 enabled, no warning. A refused row must end with exactly these.
        auto session = start();
        const QString path = m_dir->filePath(QStringLiteral("reread.ini"));
        if (!sections.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(sections);
        }
        const Result applied = session->applySettings(IniFile(path));
        QCOMPARE(bool(applied), refusal.isEmpty());
        // A row that is taken has an empty refusal, which any message starts with; for those rows
        // the check of the result above decides.
        QVERIFY(applied.message().startsWith(refusal));
        QCOMPARE(session->statistics().saveInterval(), applied ? 7 : 0);
        // Three outcomes in one line: 5 if taken with SkipData, 0 if taken without it, and the
        // untouched 0 if refused.
        QCOMPARE(session->receiver().skipCount(), applied && sections.contains("SkipData") ? 5 : 0);
        // The file sets T1_enable=0, so T1 is enabled exactly when the file was refused.
        QCOMPARE(session->alarms().enables().t1, !applied);
        QCOMPARE(session->watchdog().warns(), bool(applied));
    }

    void limitsAreTheSessionsValue()
    {
        auto session = start("OpenStart=1\r\n");
        QSignalSpy decoded(session.get(), &MonitorSession::readingsDecoded);
        AlarmLimits limits;
        // In tenths: the packet's T2 is 36,8, which just reaches 368. T1 keeps its default limits
        // and stays quiet, so the new limits replaced those read at the start without a restart.
        limits.t2High = 368;
        session->setLimits(limits);
        QVERIFY(m_pty->write(kPacket));
        QVERIFY(decoded.wait(2000));
        QVERIFY(session->alarms().raised(AlarmChannel::T2));
        QVERIFY(!session->alarms().raised(AlarmChannel::T1));
    }

    void silence_data()
    {
        QTest::addColumn<QByteArray>("portLines");
        QTest::addColumn<bool>("warns");
        QTest::addColumn<bool>("sounds");
        QTest::newRow("quiet") << QByteArray("OpenStart=1\r\n") << false << false;
        QTest::newRow("warning") << QByteArray("OpenStart=1\r\nSignalOffData=1\r\n") << true
                                 << false;
        QTest::newRow("warning and sound")
            << QByteArray("OpenStart=1\r\nSignalOffData=1\r\nSignalOffDataSound=1\r\n") << true
            << true;
        // The sound depends on the warning: asked for alone, it raises no flag.
        QTest::newRow("sound without warning")
            << QByteArray("OpenStart=1\r\nSignalOffDataSound=1\r\n") << false << false;
    }

    // A silence drops half a packet whatever the settings; it warns and raises the no-data
    // flag as asked; the next bytes clear the flag.
    void silence()
    {
        QFETCH(QByteArray, portLines);
        QFETCH(bool, warns);
        QFETCH(bool, sounds);
        auto session = start(portLines);
        QSignalSpy warnings(session.get(), &MonitorSession::noDataWarned);
        QSignalSpy silences(&session->watchdog(), &NoDataWatchdog::silence);
        // Five of the eight bytes: the receiver holds them and waits for the rest.
        QVERIFY(m_pty->write(kPacket.left(5)));
        QTRY_COMPARE(session->receiver().pendingByteCount(), 5);
        QVERIFY(silences.wait(10 * kWatchdogMs));
        // Compared as soon as the silence is signalled, so the drop must be done by the time the
        // wait returns.
        QCOMPARE(session->receiver().pendingByteCount(), 0);
        QCOMPARE(warnings.count(), warns ? 1 : 0);
        QCOMPARE(session->alarms().noData(), sounds);
        if (warns) {
            // The first argument tells whether the port is open, the second names it;
            // warningText() builds its text from the two.
            QVERIFY(warnings.first().at(0).toBool());
            QCOMPARE(warnings.first().at(1).toString(), m_pty->slavePath());
        }

        QSignalSpy decoded(session.get(), &MonitorSession::readingsDecoded);
        // Also proves the drop: had the five old bytes stayed, they would have been joined to the
        // start of this packet and it would not decode as sent.
        QVERIFY(m_pty->write(kPacket));
        QVERIFY(decoded.wait(2000));
        QVERIFY(!session->alarms().noData());
    }

    void warningNamesThePortNotOpen()
    {
        // No OpenStart, so the port stays closed; the watchdog runs and warns all the same.
        auto session = start("SignalOffData=1\r\n");
        QSignalSpy warnings(session.get(), &MonitorSession::noDataWarned);
        QVERIFY(warnings.wait(10 * kWatchdogMs));
        const QList<QVariant> warning = warnings.first();
        QCOMPARE(NoDataWatchdog::warningText(warning.at(0).toBool(), warning.at(1).toString()),
                 QStringLiteral("Нет данных от инкубатора.\rНе открыт ком порт \"") +
                     m_pty->slavePath() + QStringLiteral("\"."));
        // Not meant to be open: the phone hears nothing of it.
        QTest::qWait(5 * kWatchdogMs);
        QVERIFY(m_server.requests().isEmpty());
    }

    // "Стоп" is the user's: the phone is told so once, not paged for the silence that
    // follows; "Старт" tells it the record goes on, and a silence then pages it again. The
    // balloons go on as before.
    void userStopDoesNotPageThePhone()
    {
        auto session = start("OpenStart=1\r\nSignalOffData=1\r\n");
        QVERIFY(session->port().isConnected());
        QSignalSpy warnings(session.get(), &MonitorSession::noDataWarned);
        session->stopReceiving();
        QVERIFY(!session->port().isConnected());
        // Five warnings with the port closed show that the balloons repeat while the phone gets a
        // single message.
        QTRY_VERIFY(warnings.count() >= 5);
        QTRY_COMPARE(heads(),
                     QStringList{QStringLiteral("Инкубатор: Приём остановлен пользователем")});
        // Time for a further message to arrive; without it the count below could pass too early.
        QTest::qWait(200);
        QCOMPARE(m_server.requests().size(), 1);

        QVERIFY(session->startReceiving());
        QTRY_COMPARE(heads(),
                     (QStringList{QStringLiteral("Инкубатор: Приём остановлен пользователем"),
                                  QStringLiteral("Инкубатор: Приём возобновлён"),
                                  QStringLiteral("Инкубатор: Нет данных от инкубатора.")}));
    }

    // Lost, the port is still meant to be open: its silence pages the phone.
    void lostPortStillPages()
    {
        auto session = start("OpenStart=1\r\nSignalOffData=1\r\n");
        QSignalSpy lost(session.get(), &MonitorSession::portLost);
        m_pty->closeMaster();
        QVERIFY(lost.wait(2000));
        // Looks for the page among the messages instead of comparing the list, because the loss of
        // the port sends a message of its own.
        QTRY_VERIFY(heads().contains(QStringLiteral("Инкубатор: Нет данных от инкубатора.")));
    }

    // The phone's messages and the events the window, the broker and the service's log get,
    // in the language the program installed before the session was made.
    void messagesInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("portLines");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("heads");
        QTest::addColumn<QStringList>("titles");
        const QByteArray open = "OpenStart=1\r\n";
        const QByteArray warning = "OpenStart=1\r\nSignalOffData=1\r\n";
        QTest::newRow("en: an alarm")
            << u"en"_s << open << u"alarm"_s
            << QStringList{u"Incubator: Temperature T1 is out of range!"_s}
            << QStringList{u"Incubator: Temperature T1"_s};
        QTest::newRow("ru: an alarm")
            << u"ru"_s << open << u"alarm"_s
            << QStringList{u"Инкубатор: Температура T1 за пределами допустимых значений!"_s}
            << QStringList{u"Инкубатор: Температура T1"_s};
        QTest::newRow("en: stopped, started, then silent")
            << u"en"_s << warning << u"stop and start"_s
            << QStringList{u"Incubator: Receiving stopped by the user"_s,
                           u"Incubator: Receiving resumed"_s,
                           u"Incubator: No data from the incubator."_s}
            << QStringList{u"Incubator: Receiving stopped"_s, u"Incubator: Receiving resumed"_s,
                           u"Incubator: No data"_s};
        // The terminal's name is known only at run time, so "<port>" stands for it until the test
        // replaces it.
        QTest::newRow("en: the port lost")
            << u"en"_s << open << u"port lost"_s
            << QStringList{u"Incubator: Lost the connection to serial port \"<port>\"."_s}
            << QStringList{u"Incubator: Serial port lost"_s};
        // With no port lines the port stays closed, so the recovery is the only thing to report.
        QTest::newRow("en: lines recovered from the journal")
            << u"en"_s << QByteArray() << u"recovered"_s
            << QStringList{u"Incubator: Lines recovered from the journal: 1."_s}
            << QStringList{u"Incubator: Lines recovered"_s};
        QTest::newRow("ru: lines recovered from the journal")
            << u"ru"_s << QByteArray() << u"recovered"_s
            << QStringList{u"Инкубатор: Восстановлено строк из журнала: 1."_s}
            << QStringList{u"Инкубатор: Строки восстановлены"_s};
    }

    void messagesInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, portLines);
        QFETCH(QString, action);
        QFETCH(QStringList, heads);
        QFETCH(QStringList, titles);
        // Installed before the session is made and destroyed after it, so the language holds for
        // the session's whole life, start-up messages included.
        const InterfaceLanguage installed(language);
        // The journal must exist before start(), which recovers it; leaving this block closes the
        // file and so flushes it.
        if (action == u"recovered") {
            QVERIFY(QDir(m_dir->path()).mkdir(u"log"_s));
            QFile journal(m_dir->filePath(u"log/pending.journal"_s));
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.write(kJournalLine.toLatin1() + "\r\n");
        }
        auto session = start(portLines, "[Alarm]\r\nT1_HI=375\r\n");
        // Every row with port lines has OpenStart=1, so an open port and a non-empty value go
        // together.
        QCOMPARE(session->port().isConnected(), !portLines.isEmpty());
        if (action == u"alarm") {
            QVERIFY(m_pty->write(kPacket));
        } else if (action == u"stop and start") {
            session->stopReceiving();
            // Waits until the stop has reached the phone before starting again, which fixes the
            // order of the first two messages.
            QTRY_COMPARE(m_server.requests().size(), 1);
            QVERIFY(session->startReceiving());
        } else if (action == u"port lost") {
            m_pty->closeMaster();
        }
        heads.replaceInStrings(u"<port>"_s, m_pty->slavePath());
        // "this->" is needed because the fetched column of the same name hides the method.
        QTRY_COMPARE(this->heads(), heads);
        // No polling here: the comparison above has already seen every message arrive.
        QCOMPARE(this->titles(), titles);
    }

    // What the session refuses to read again, in the interface's language.
    void settingsRefusedInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("en: no file")
            << u"en"_s << u"missing"_s << u"Cannot read <path>: no such file"_s;
        QTest::newRow("en: a folder")
            << u"en"_s << u"folder"_s << u"Settings file not read: <path>: a folder, not a file"_s;
        QTest::newRow("en: out of range")
            << u"en"_s << u"range"_s << u"[LogFile] Time=61 is outside 0..60"_s;
        // Expected in both languages at once: with Russian installed, this message carries the
        // English text after a slash.
        QTest::newRow("ru: a folder") << u"ru"_s << u"folder"_s
                                      << u"Файл настроек не прочитан / settings file not read: "
                                         u"<path>: это папка, а не файл / "
                                         "a folder, not a file"_s;
    }

    void settingsRefusedInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        const InterfaceLanguage installed(language);
        auto session = start();
        const QString path = m_dir->filePath(u"reread.ini"_s);
        // A folder under the file's name exists but cannot be read as settings. For "missing"
        // nothing is made at all.
        if (kind == u"folder") {
            QVERIFY(QDir(m_dir->path()).mkdir(u"reread.ini"_s));
        } else if (kind == u"range") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[LogFile]\r\nTime=61\r\n");
        }
        // Compares the whole message, so the path and the reason after it count as well.
        QCOMPARE(session->applySettings(IniFile(path)).message(),
                 refusal.replace(u"<path>"_s, path));
    }

    // The journal, the daily file and the sample lines are files of their own format: with
    // English installed they hold exactly the bytes they hold in Russian, while the phone
    // hears English.
    void filesAreTheSameInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("heads");
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"Incubator: Lines recovered from the journal: 1."_s,
                                           u"Incubator: Temperature T1 is out of range!"_s};
        QTest::newRow("ru")
            << u"ru"_s
            << QStringList{u"Инкубатор: Восстановлено строк из журнала: 1."_s,
                           u"Инкубатор: Температура T1 за пределами допустимых значений!"_s};
    }

    void filesAreTheSameInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, heads);
        const InterfaceLanguage installed(language);
        QVERIFY(QDir(m_dir->path()).mkdir(u"log"_s));
        const QString journalPath = m_dir->filePath(u"log/pending.journal"_s);
        QFile journal(journalPath);
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(kJournalLine.toLatin1() + "\r\n");
        // Closed by hand, as this QFile lives to the end of the test and its text must be on disk
        // before start() reads it.
        journal.close();

        auto session = start("OpenStart=1\r\n", "[Alarm]\r\nT1_HI=375\r\n[LogFile]\r\nTime=1\r\n");
        QVERIFY(session->port().isConnected());
        QVERIFY(m_pty->write(kPacket));
        // One line, not two: the recovered line goes to the daily file and does not appear in the
        // sample log.
        QTRY_COMPARE(session->sampleLog().lineCount(), 1);
        QCOMPARE(session->sampleLog().line(0), kLine);
        QFile kept(journalPath);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The journal now holds the packet's line alone, since the recovered one has left it. Here
        // the line break follows the line, unlike in the daily file.
        QCOMPARE(kept.readAll(), kLine.toLatin1() + "\r\n");

        QVERIFY(session->runSaveStep());
        QFile daily(m_dir->filePath(u"log/2024-12-21.txt"_s));
        QVERIFY(daily.open(QIODevice::ReadOnly));
        // Both lines are dated 21.12.24 and so share one file, the recovered one of 9:04:59 ahead
        // of the packet's of 9:05:07.
        QCOMPARE(daily.readAll(), "\r\n" + kJournalLine.toLatin1() + "\r\n" + kLine.toLatin1());
        QTRY_COMPARE(this->heads(), heads);
    }

    void portThatCannotOpenIsTold()
    {
        auto session = start();
        // A copy of the current settings with only the name changed, so the other port settings
        // stay as they were.
        ComPortSettings settings = session->port().settings();
        settings.port = QStringLiteral("/dev/nonexistent-port");
        session->applyPortSettings(settings);
        QSignalSpy refused(session.get(), &MonitorSession::portRefused);
        QVERIFY(!session->startReceiving());
        // Counted without waiting: the refusal is signalled before startReceiving() returns false.
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first().at(0).toString(), QStringLiteral("/dev/nonexistent-port"));
    }
};

// Runs the tests on a QCoreApplication, so they need no display and must not create widgets. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestMonitorSession)
#include "tst_monitorsession.moc"
