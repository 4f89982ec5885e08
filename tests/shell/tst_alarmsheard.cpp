#include "tests/support/WindowFixture.h"

#include "alarms/AlarmState.h"
#include "alarms/NoDataWatchdog.h"
#include "intake/ComPort.h"
#include "intake/ReadingPanel.h"
#include "samples/SampleLog.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"
#include "tests/support/NullSink.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The built-in tone is made at half of full scale, the test's own file at a quarter.
constexpr double kTonePeak = 0.5;
constexpr double kFilePeak = 0.25;
constexpr double kTolerance = 0.05;
constexpr int kBlinkMs = 700;
constexpr int kSoundTickMs = 1000;
// From the call to the sound being recorded: the playback stream's start and the recorder.
constexpr int kAudioLatencyMs = 1000;
// Longer than the tone, so that a window that starts after it hears whatever comes next.
constexpr int kToneMs = 1000;
// How long a sound that should come is waited for: a sound tick, and the latency twice over
// for a loaded machine.
constexpr int kHearMs = kSoundTickMs + 2 * kAudioLatencyMs;

} // namespace

/// The alarms of the running program, seen on its panels and heard through a null sink, with
/// the simulated controller on a pseudo-terminal.
class TestAlarmsHeard : public QObject {
    Q_OBJECT

private:
    // Starts the simulator with the given extra options; the terminal's path.
    QByteArray startSimulator(const QStringList& options)
    {
        m_simulator = std::make_unique<QProcess>();
        m_simulator->start(QStringLiteral(INCUBATOR_SIM),
                           QStringList{QStringLiteral("--rate"), QStringLiteral("5"),
                                       QStringLiteral("--seed"), QStringLiteral("1"),
                                       QStringLiteral("--turn-every"), QStringLiteral("0"),
                                       QStringLiteral("--excursion-every"), QStringLiteral("0")} +
                               options);
        if (!m_simulator->waitForStarted())
            return {};
        if (!QTest::qWaitFor([this] { return m_simulator->canReadLine(); }, 5000))
            return {};
        return m_simulator->readLine().trimmed();
    }

    // The window on the simulator's port, with more lines of section "ComPort1" and more
    // sections after it.
    std::unique_ptr<MainWindow> startWindow(const QByteArray& port, const QByteArray& portLines,
                                            const QByteArray& sections)
    {
        writeFile(m_f->settingsPath(),
                  "[ComPort1]\r\nPort=" + port + "\r\nOpenStart=1\r\n" + portLines + sections);
        auto form = std::make_unique<MainWindow>(m_f->context());
        m_balloons = std::make_unique<QSignalSpy>(&form->trayIcon(), &TrayIcon::balloonShown);
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            return {};
        return form;
    }

    // The loudest sound in the next milliseconds.
    double listen(int ms)
    {
        const qint64 mark = m_sink->mark();
        QTest::qWait(ms);
        return m_sink->peakSince(mark);
    }

    // The loudest sound from now until the expected level is heard, or for the milliseconds.
    // A busy machine records late, so the wait ends at the level rather than at a set time.
    double hear(double expected, int ms)
    {
        const qint64 mark = m_sink->mark();
        double heard = 0;
        (void)QTest::qWaitFor(
            [&] {
                heard = m_sink->peakSince(mark);
                return qAbs(heard - expected) < kTolerance;
            },
            ms);
        return heard;
    }

    static ReadingPanel* panel1(MainWindow& form)
    {
        return form.findChild<ReadingPanel*>(QStringLiteral("Panel1"));
    }

    // Types a limit as the user does, and leaves the edit with Enter.
    static void typeLimit(MainWindow& form, const char* editName, const QString& text)
    {
        auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(editName));
        edit->setFocus();
        QVERIFY(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sink = std::make_unique<NullSink>();
        if (!m_sink->start())
            QSKIP(qPrintable(QStringLiteral("Cannot hear the alarm here: ") + m_sink->error()));
    }

    void init()
    {
        m_f = std::make_unique<WindowFixture>();
        QVERIFY(m_f->dir.isValid());
    }

    void cleanup()
    {
        m_balloons.reset();
        if (m_simulator) {
            m_simulator->terminate();
            m_simulator->waitForFinished();
            m_simulator.reset();
        }
        m_f.reset();
    }

    void cleanupTestCase() { m_sink.reset(); }

    void excursionIsSeenHeardAndStaysLatched_data()
    {
        QTest::addColumn<QString>("soundFile");
        QTest::addColumn<double>("peak");
        QTest::newRow("sound file missing: our tone")
            << QStringLiteral("@/missing.wav") << kTonePeak;
        QTest::newRow("real file by path: that file") << QStringLiteral("@/alarm.wav") << kFilePeak;
    }

    void excursionIsSeenHeardAndStaysLatched()
    {
        QFETCH(QString, soundFile);
        QFETCH(double, peak);
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                   QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                   QStringLiteral("16"), m_f->dir.filePath(QStringLiteral("alarm.wav")),
                   QStringLiteral("synth"), QStringLiteral("0.5"), QStringLiteral("sine"),
                   QStringLiteral("440"), QStringLiteral("vol"), QString::number(kFilePeak)});
        QVERIFY(sox.waitForFinished() && sox.exitCode() == 0);
        soundFile.replace(u'@', m_f->dir.path());

        const QByteArray port = startSimulator({});
        QVERIFY(!port.isEmpty());
        auto form = startWindow(
            port, {}, "[Alarm]\r\nTimeSound=1\r\nSound=" + soundFile.toLocal8Bit() + "\r\n");
        QVERIFY(form);
        QTRY_VERIFY(form->session().sampleLog().lineCount() >= 3);

        // The simulator holds 37.7 °C and 54 to 59 %: inside the default limits.
        QCOMPARE(listen(2 * kSoundTickMs + kAudioLatencyMs), 0.0);
        QVERIFY(!panel1(*form)->hasAlarmColour());
        QVERIFY(!form->session().alarms().raised(AlarmChannel::T1));

        // The user brings the high limit below the reading: the next packet latches T1.
        typeLimit(*form, "EditT1H", QStringLiteral("37,0"));
        QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("EditT1H"))->text(),
                 QStringLiteral("37,0"));
        QTRY_VERIFY_WITH_TIMEOUT(form->session().alarms().raised(AlarmChannel::T1), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(panel1(*form)->hasAlarmColour(), kBlinkMs + 100);
        double heard = hear(peak, kHearMs);
        QVERIFY2(qAbs(heard - peak) < kTolerance, qPrintable(QString::number(heard)));
        QCOMPARE(m_balloons->last().at(0).toString(), QStringLiteral("Температура T1"));

        // The reading is inside the limits again, and the alarm stays.
        typeLimit(*form, "EditT1H", QStringLiteral("39,0"));
        QTRY_VERIFY(form->session().sampleLog().lineCount() >= 20);
        QVERIFY(form->session().alarms().raised(AlarmChannel::T1));
        QTRY_VERIFY_WITH_TIMEOUT(!panel1(*form)->hasAlarmColour(), kBlinkMs + 100);
        QTRY_VERIFY_WITH_TIMEOUT(panel1(*form)->hasAlarmColour(), kBlinkMs + 100);
        heard = hear(peak, kHearMs);
        QVERIFY2(qAbs(heard - peak) < kTolerance, qPrintable(QString::number(heard)));

        // "Сброс тревоги" silences it once the sound under way has played out.
        form->findChild<QAction*>(QStringLiteral("NResetAlarm"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!panel1(*form)->hasAlarmColour(), kBlinkMs + 100);
        QTest::qWait(kToneMs + kAudioLatencyMs);
        QCOMPARE(listen(2 * kSoundTickMs), 0.0);
        QVERIFY(!panel1(*form)->hasAlarmColour());
    }

    void pauseOnTheLineIsHeardUntilDataComesBack()
    {
        // Twenty packets in four seconds, then six seconds of silence, again and again; the
        // watchdog's silence is a sixth of the product's.
        const QByteArray port =
            startSimulator({QStringLiteral("--pause-every"), QStringLiteral("20"),
                            QStringLiteral("--pause-seconds"), QStringLiteral("6")});
        m_f->intervals.watchdogMs = NoDataWatchdog::kIntervalMs / 6;
        QVERIFY(!port.isEmpty());
        auto form = startWindow(port, "SignalOffData=1\r\nSignalOffDataSound=1\r\n",
                                "[Alarm]\r\nTimeSound=1\r\nSound=" +
                                    m_f->dir.filePath(QStringLiteral("missing.wav")).toLocal8Bit() +
                                    "\r\n");
        QVERIFY(form);
        QTRY_VERIFY(form->session().sampleLog().lineCount() >= 1);
        QVERIFY(!form->session().alarms().noData());

        // A silence after the last packet the watchdog warns and the sound begins.
        QTRY_VERIFY_WITH_TIMEOUT(form->session().alarms().noData(),
                                 4000 + m_f->intervals.watchdogMs + 500);
        QCOMPARE(m_balloons->last().at(0).toString(), QStringLiteral("Внимание!"));
        QCOMPARE(m_balloons->last().at(1).toString(), QStringLiteral("Нет данных от инкубатора."));
        QVERIFY(qAbs(hear(kTonePeak, kHearMs) - kTonePeak) < kTolerance);
        // "Сброс тревоги" does not silence it: a tone comes after the one under way.
        form->findChild<QAction*>(QStringLiteral("NResetAlarm"))->trigger();
        QTest::qWait(kToneMs + kAudioLatencyMs);
        QVERIFY(qAbs(hear(kTonePeak, kHearMs) - kTonePeak) < kTolerance);

        // The next bytes silence it.
        QTRY_VERIFY_WITH_TIMEOUT(!form->session().alarms().noData(), 6000);
        QTest::qWait(kToneMs + kAudioLatencyMs);
        QCOMPARE(listen(kSoundTickMs), 0.0);
    }

private:
    std::unique_ptr<NullSink> m_sink;
    std::unique_ptr<WindowFixture> m_f;
    std::unique_ptr<QProcess> m_simulator;
    std::unique_ptr<QSignalSpy> m_balloons;
};

QTEST_MAIN(TestAlarmsHeard)
#include "tst_alarmsheard.moc"
