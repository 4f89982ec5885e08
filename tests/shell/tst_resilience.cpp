// End to end: the monitor over the real simulator, through the faults a night in an incubator
// room brings, a power cut (the monitor killed) and an adapter that drops out.

#include "tests/support/WindowFixture.h"

#include "base/CodePage1251.h"
#include "intake/ComPort.h"
#include "intake/ControllerPacket.h"
#include "intake/SampleText.h"
#include "programs/simulator/IncubatorModel.h"
#include "samples/SampleLog.h"
#include "shell/MainWindow.h"
#include "shell/NoticeLine.h"
#include "shell/TrayIcon.h"
#include "storage/DailyStatistics.h"
#include "tests/support/TestFiles.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include <memory>

namespace {

const QString kSimulator = QStringLiteral(INCUBATOR_SIM);
const QString kMonitor = QStringLiteral(INCUBATOR_MONITOR);

/// Starts the simulator on the link `link`; false when it gives no terminal.
bool startSimulator(QProcess& simulator, const QString& link, const QStringList& more = {})
{
    simulator.start(kSimulator, QStringList{QStringLiteral("--link"), link} + more);
    if (!simulator.waitForStarted(5000))
        return false;
    while (!simulator.canReadLine() && simulator.waitForReadyRead(5000)) {
    }
    return simulator.readLine().startsWith("/dev/pts/");
}

int lineCount(const QByteArray& journal)
{
    return int(journal.count("\r\n"));
}

/// A sample line's readings, T1 to OUT, without its date and time.
QString readingsOf(const QString& line)
{
    return line.section(QStringLiteral("  "), 0, 4);
}

/// The readings of the simulator's packets with the given seed and rate, from the first on.
QStringList simulatedReadings(std::uint32_t seed, double rate, int count)
{
    IncubatorModel model(seed, 180, 600);
    QStringList readings;
    for (int i = 0; i < count; ++i) {
        const QByteArray packet = model.advance(1.0 / rate).encode();
        ControllerPacket::Bytes bytes;
        std::copy(packet.begin(), packet.end(), bytes.begin());
        readings.append(readingsOf(sampleLine(*ControllerPacket::decode(bytes), QDateTime())));
    }
    return readings;
}

} // namespace

class TestResilience : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<WindowFixture>();
        QVERIFY(m_f->dir.isValid());
        m_link = m_f->dir.filePath(QStringLiteral("controller"));
    }

    void cleanup() { m_f.reset(); }

    // A power cut between two periodic saves: the monitor killed outright with the lines of
    // the last minutes in memory only. The next start puts them in the daily file, once.
    void linesOfAKilledRunReachTheDailyFileAtTheNextStart()
    {
        // The program keeps its settings and daily files beside itself.
        const QString monitor = m_f->dir.filePath(QStringLiteral("incubator-monitor"));
        QVERIFY(QFile::copy(kMonitor, monitor));
        writeFile(m_f->dir.filePath(QStringLiteral("incubator-monitor.ini")),
                  "[ComPort1]\r\nPort=" + m_link.toLocal8Bit() +
                      "\r\nOpenStart=1\r\n[LogFile]\r\nTime=5\r\n");
        const QString journal = m_f->dir.filePath(QStringLiteral("log/pending.journal"));

        constexpr std::uint32_t kSeed = 5;
        QProcess simulator;
        QVERIFY(startSimulator(simulator, m_link,
                               {QStringLiteral("--rate"), QStringLiteral("50"),
                                QStringLiteral("--seed"), QString::number(kSeed)}));
        QProcess first;
        first.start(monitor);
        QVERIFY(first.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(lineCount(readFile(journal)) >= 200, 20000);
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));

        const QByteArray kept = readFile(journal);
        const QStringList lines =
            CodePage1251::decode(kept).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 200);
        const QRegularExpression samplePattern(
            QStringLiteral("^T1=\\d\\d,\\d  T2=\\d\\d,\\d  T3=\\d\\d,\\d  HM=\\d+  OUT=[1-8_]{8}  "
                           "\\d\\d\\.\\d\\d\\.\\d\\d \\d+:\\d\\d:\\d\\d$"));
        for (const QString& line : lines)
            QVERIFY2(samplePattern.match(line).hasMatch(), qPrintable(line));
        // Packets the simulator sent, in their order: a line is a packet's, not made up or
        // mixed up (a packet may still be missing between two lines, its bytes cut by the line's
        // pauses or past the last whole packet of a read).
        const QStringList sent = simulatedReadings(kSeed, 50, int(lines.size()) * 2);
        qsizetype at = 0;
        for (const QString& line : lines) {
            at = sent.indexOf(readingsOf(line), at);
            QVERIFY2(at >= 0, qPrintable(line));
            ++at;
        }
        const QDir log(m_f->dir.filePath(QStringLiteral("log")));
        QCOMPARE(log.entryList({QStringLiteral("*.txt")}), QStringList()); // no save ran yet

        QProcess second;
        second.start(monitor);
        QVERIFY(second.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(log.entryList({QStringLiteral("*.txt")}).size() == 1, 10000);
        QTest::qWait(500);
        second.terminate();
        QVERIFY(second.waitForFinished(5000));

        // As the periodic save would have written them: each line after a CR LF.
        QByteArray expected;
        for (const QString& line : lines)
            expected += "\r\n" + CodePage1251::encode(line);
        const QStringList files = log.entryList({QStringLiteral("*.txt")});
        QCOMPARE(files.size(), 1);
        QCOMPARE(readFile(log.filePath(files[0])), expected);
        QCOMPARE(readFile(journal), QByteArray());
    }

    void recoveryIsAnnounced()
    {
        QVERIFY(QDir(m_f->dir.path()).mkdir(QStringLiteral("log")));
        writeFile(m_f->dir.filePath(QStringLiteral("log/pending.journal")),
                  "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07\r\n"
                  "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:08\r\n");
        MainWindow form(m_f->context());
        QCOMPARE(
            readFile(form.session().statistics().todaysFilePath()),
            QByteArray("\r\nT1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"
                       "\r\nT1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:08"));
        // The balloon came during construction; without a tray the notice line keeps it.
        if (!TrayIcon::balloonsVisible())
            QVERIFY(form.findChild<NoticeLine*>(QStringLiteral("Notice"))
                        ->notices()
                        .contains(QStringLiteral(
                            "Монитор инкубатора: Восстановлено после сбоя: 2 записей")));
    }

    // Junk in the journal is told with the recovery, and where it was put.
    void setAsideJournalLinesAreTold()
    {
        QVERIFY(QDir(m_f->dir.path()).mkdir(QStringLiteral("log")));
        writeFile(m_f->dir.filePath(QStringLiteral("log/pending.journal")),
                  QByteArray("#save ../../etc/x.txt 0\r\n"
                             "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07\r\n"
                             "T1=\0\0\0\r\n"
                             "T1=37,5  T2=36,8",
                             115));
        MainWindow form(m_f->context());
        QCOMPARE(
            readFile(form.session().statistics().todaysFilePath()),
            QByteArray("\r\nT1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07"));
        const QString setAside = QDir::toNativeSeparators(
            m_f->dir.filePath(QStringLiteral("log/journal-rejected-2024-12-21-090507.txt")));
        QVERIFY(QFile::exists(setAside));
        if (!TrayIcon::balloonsVisible())
            QVERIFY(
                form.findChild<NoticeLine*>(QStringLiteral("Notice"))
                    ->notices()
                    .contains(
                        QStringLiteral("Монитор инкубатора: Восстановлено после сбоя: 1 записей\n"
                                       "Не восстановлено строк журнала, не похожих на записи: 2; "
                                       "они отложены в файл ") +
                        setAside +
                        QStringLiteral("\nОборванная последняя запись журнала отброшена")));
    }

    void sessionEndWithoutASaveIntervalKeepsTheLog_data()
    {
        QTest::addColumn<bool>("sessionEnd");
        QTest::newRow("SIGTERM") << false;
        QTest::newRow("desktop session ending") << true;
    }

    // Periodic saving off, no one to ask whether to save: the whole log goes to a file of its
    // own, and the next start tells where.
    void sessionEndWithoutASaveIntervalKeepsTheLog()
    {
        QFETCH(bool, sessionEnd);
        const QString kept = m_f->dir.filePath(QStringLiteral("log/unsaved-2024-12-21-090507.txt"));
        const QByteArray line("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");
        {
            MainWindow form(m_f->context());
            form.session().sampleLog().appendLine(QString::fromLatin1(line));
            form.session().sampleLog().appendLine(QString::fromLatin1(line));
            if (sessionEnd)
                form.saveForSessionEnd();
            form.terminateQuietly();
        }
        QCOMPARE(readFile(kept), line + "\r\n" + line + "\r\n");
        // Written once, though the session's end came in two steps.
        QCOMPARE(QDir(m_f->dir.filePath(QStringLiteral("log")))
                     .entryList({QStringLiteral("unsaved-*")})
                     .size(),
                 1);

        MainWindow next(m_f->context());
        if (!TrayIcon::balloonsVisible())
            QVERIFY(next.findChild<NoticeLine*>(QStringLiteral("Notice"))
                        ->notices()
                        .contains(QStringLiteral(
                                      "Монитор инкубатора: Несохранённый журнал записан в файл ") +
                                  kept));
        // Told once: the start after it is silent.
        MainWindow third(m_f->context());
        QVERIFY(!third.findChild<QLabel*>(QStringLiteral("Notice"))
                     ->text()
                     .contains(QStringLiteral("Несохранённый")));
    }

    // Daily saves refused for ten minutes: told on the notice line until the next whole save,
    // which says how many lines came late.
    void failingDailySavesAreToldAndWithdrawn()
    {
        writeFile(m_f->dir.filePath(QStringLiteral("incubator-monitor.ini")),
                  "[LogFile]\r\nTime=1\r\n");
        MainWindow form(m_f->context());
        auto* notice = form.findChild<NoticeLine*>(QStringLiteral("Notice"));
        const auto shown = [notice](const QString& start) {
            const QStringList notices = notice->notices();
            return std::any_of(notices.begin(), notices.end(),
                               [&start](const QString& text) { return text.startsWith(start); });
        };
        const QString blocker = m_f->dir.filePath(QStringLiteral("log"));
        QVERIFY(QDir(blocker).removeRecursively());
        writeFile(blocker, QByteArray());
        // The hidden test button: one packet as if received, one line pending.
        form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        QVERIFY(!form.session().runSaveStep());
        m_f->clock.advance(600);
        QVERIFY(!form.session().runSaveStep());
        QVERIFY(shown(QStringLiteral("Статистика не сохраняется: ") +
                      form.session().statistics().todaysFilePath()));

        QVERIFY(QFile::remove(blocker));
        QVERIFY(form.session().runSaveStep());
        QVERIFY(!shown(QStringLiteral("Статистика не сохраняется")));
        if (!TrayIcon::balloonsVisible())
            QVERIFY(notice->notices().contains(
                QStringLiteral("Монитор инкубатора: Статистика снова сохраняется, записано с "
                               "опозданием строк: 1")));
    }

    void portLostComesBack_data()
    {
        QTest::addColumn<bool>("autoReconnect");
        QTest::newRow("AutoReconnect=1") << true;
        QTest::newRow("AutoReconnect=0") << false;
    }

    // The adapter dropping out: the simulator ended, and started again on the same link.
    void portLostComesBack()
    {
        QFETCH(bool, autoReconnect);
        writeFile(m_f->dir.filePath(QStringLiteral("incubator-monitor.ini")),
                  "[ComPort1]\r\nPort=" + m_link.toLocal8Bit() +
                      "\r\nOpenStart=1\r\nAutoReconnect=" + (autoReconnect ? "1" : "0") +
                      "\r\n[LogFile]\r\nTime=5\r\n");
        const QStringList fast = {QStringLiteral("--rate"), QStringLiteral("10")};
        QProcess simulator;
        QVERIFY(startSimulator(simulator, m_link, fast));
        // A tenth of the product's interval between the tries.
        m_f->intervals.reconnectMs = ComPort::kReconnectInterval / 10;
        MainWindow form(m_f->context());
        QVERIFY(form.session().port().isConnected());
        QSignalSpy balloons(&form.trayIcon(), &TrayIcon::balloonShown);
        QTRY_VERIFY(form.session().sampleLog().lineCount() >= 5);

        // Ended, it takes its link with it, as an adapter unplugged takes its device name.
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));
        QTRY_VERIFY(!form.session().port().isConnected());
        const qsizetype before = form.session().sampleLog().lineCount();
        QVERIFY(startSimulator(simulator, m_link, fast));
        // Long enough for several tries, and for packets after the one that succeeds.
        QTest::qWait(3 * m_f->intervals.reconnectMs + 1000);

        auto* button = form.findChild<QToolButton*>(QStringLiteral("SpBtnOpenCom"));
        QStringList texts;
        for (const QList<QVariant>& balloon : balloons)
            texts.append(balloon.at(1).toString());
        QVERIFY2(texts.count(QStringLiteral("Потеряна связь с портом: ") + m_link) == 1,
                 qPrintable(texts.join(u'/')));
        if (!autoReconnect) {
            QVERIFY(!form.session().port().isConnected());
            QCOMPARE(button->text(), QStringLiteral("Старт"));
            QCOMPARE(form.session().sampleLog().lineCount(), before);
            QVERIFY(!texts.join(u'/').contains(QStringLiteral("восстановлена")));
            return;
        }
        QVERIFY(form.session().port().isConnected());
        QCOMPARE(button->text(), QStringLiteral("Стоп"));
        QVERIFY(form.session().sampleLog().lineCount() > before);
        QCOMPARE(texts.count(QStringLiteral("Связь с портом восстановлена: ") + m_link), 1);
        const QList<QVariant>& back = balloons.last();
        QCOMPARE(back.at(2).value<TrayIcon::BalloonIcon>(), TrayIcon::BalloonIcon::Information);
        QCOMPARE(back.at(3).toInt(), 10);

        // The daily file holds the lines from before and after the loss, none twice.
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));
        QTRY_VERIFY(!form.session().port().isConnected());
        QVERIFY(form.session().runSaveStep());
        QByteArray expected;
        for (qsizetype i = 0; i < form.session().sampleLog().lineCount(); ++i)
            expected += "\r\n" + CodePage1251::encode(form.session().sampleLog().line(i));
        QCOMPARE(readFile(form.session().statistics().todaysFilePath()), expected);
    }

private:
    std::unique_ptr<WindowFixture> m_f;
    QString m_link;
};

QTEST_MAIN(TestResilience)
#include "tst_resilience.moc"
