#include "tests/support/WindowFixture.h"

#include "alarms/AlarmState.h"
#include "alarms/NoDataWatchdog.h"
#include "intake/ComPort.h"
#include "intake/ReadingPanel.h"
#include "samples/SampleLog.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"
#include "tests/support/NullSink.h"
#include "tests/support/SineFile.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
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
// The product's repeat, and a minute of it: where the sound used to fall silent after six.
constexpr int kTimeSound = 3;
constexpr int kMinuteOfTicks = 20;
// How far a sound may stray from its tick on a loaded machine.
constexpr double kTickSlackS = 0.5;
// How long the sound server hangs, and the packets the simulator sends in half of that.
constexpr int kHangMs = 4000;
constexpr int kPacketsInHalfTheHang = 10;
// What the status line says while the alarm cannot be heard.
const QString kSilent = QStringLiteral("звук тревоги не слышен");

QString timesOf(const QList<NullSink::Sound>& sounds)
{
    QStringList times;
    for (const NullSink::Sound& sound : sounds)
        times.append(QString::number(sound.at, 'f', 1));
    return QStringLiteral("heard at ") + times.join(QStringLiteral(", "));
}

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

    // The window on a simulator silent for the seconds after every count of packets, with the
    // no-data warning and its sound on, our tone, and more lines of section "Alarm"; the
    // watchdog's silence is a sixth of the product's.
    std::unique_ptr<MainWindow> startPausingWindow(int every, int seconds,
                                                   const QByteArray& alarmLines)
    {
        const QByteArray port =
            startSimulator({QStringLiteral("--pause-every"), QString::number(every),
                            QStringLiteral("--pause-seconds"), QString::number(seconds)});
        if (port.isEmpty())
            return {};
        m_f->intervals.watchdogMs = NoDataWatchdog::kIntervalMs / 6;
        return startWindow(
            port, "SignalOffData=1\r\nSignalOffDataSound=1\r\n",
            "[Alarm]\r\nSound=" + m_f->dir.filePath(QStringLiteral("missing.wav")).toLocal8Bit() +
                "\r\n" + alarmLines);
    }

    // The window on the simulator with T1 above its limit from the first packet, our tone
    // every second.
    std::unique_ptr<MainWindow> startSoundingWindow()
    {
        const QByteArray port = startSimulator({});
        if (port.isEmpty())
            return {};
        return startWindow(port, {},
                           "[Alarm]\r\nT1_HI=300\r\nTimeSound=1\r\nSound=" +
                               m_f->dir.filePath(QStringLiteral("missing.wav")).toLocal8Bit() +
                               "\r\n");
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

    // Waits for the count of sounds from the mark, one at each tick of kTimeSound seconds;
    // what went amiss, or empty when each came at its tick with the expected peak.
    QString missedTicks(qint64 mark, int count, double peak)
    {
        QList<NullSink::Sound> sounds;
        (void)QTest::qWaitFor(
            [&] {
                sounds = m_sink->soundsSince(mark);
                return sounds.size() >= count;
            },
            (count + 1) * kTimeSound * 1000 + 2 * kAudioLatencyMs);
        // The last sound has only begun: its peak is known once it is over.
        QTest::qWait(kToneMs);
        sounds = m_sink->soundsSince(mark);
        if (sounds.size() < count)
            return QStringLiteral("%1 of %2 sounds, ").arg(sounds.size()).arg(count) +
                   timesOf(sounds);
        if (sounds.first().at > kTimeSound + kAudioLatencyMs / 1000.0)
            return QStringLiteral("the first sound late, ") + timesOf(sounds);
        for (qsizetype i = 0; i < count; ++i) {
            if (qAbs(sounds[i].peak - peak) >= kTolerance)
                return QStringLiteral("a peak of %1 at %2 s").arg(sounds[i].peak).arg(sounds[i].at);
            if (i > 0 && qAbs(sounds[i].at - sounds[i - 1].at - kTimeSound) >= kTickSlackS)
                return QStringLiteral("a sound off its tick, ") + timesOf(sounds);
        }
        return {};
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
        QVERIFY(makeSine(m_f->dir.filePath(QStringLiteral("alarm.wav")), 0.5, kFilePeak));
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
        // Twenty packets in four seconds, then six seconds of silence, again and again.
        auto form = startPausingWindow(20, 6, "TimeSound=1\r\n");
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

    // A minute of an alarm, long past the sixth sound, with the user's file; then the reset
    // and a new alarm. (The built-in tone lasts as long under the no-data sound below.)
    void latchedAlarmIsHeardAtEveryTick()
    {
        const QString file = m_f->dir.filePath(QStringLiteral("alarm.wav"));
        QVERIFY(makeSine(file, 0.5, kFilePeak));
        const QByteArray port = startSimulator({});
        QVERIFY(!port.isEmpty());
        auto form = startWindow(port, {},
                                "[Alarm]\r\nTimeSound=" + QByteArray::number(kTimeSound) +
                                    "\r\nSound=" + file.toLocal8Bit() + "\r\n");
        QVERIFY(form);
        QTRY_VERIFY(form->session().sampleLog().lineCount() >= 3);

        typeLimit(*form, "EditT1H", QStringLiteral("37,0"));
        QTRY_VERIFY_WITH_TIMEOUT(form->session().alarms().raised(AlarmChannel::T1), 1000);
        qint64 mark = m_sink->mark();
        // Back inside the limits, so that the reset below holds; the alarm stays latched.
        typeLimit(*form, "EditT1H", QStringLiteral("39,0"));
        QString missed = missedTicks(mark, kMinuteOfTicks, kFilePeak);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(form->session().alarms().raised(AlarmChannel::T1));

        form->findChild<QAction*>(QStringLiteral("NResetAlarm"))->trigger();
        QTest::qWait(kToneMs + kAudioLatencyMs);
        QCOMPARE(listen(2 * kTimeSound * 1000), 0.0);

        typeLimit(*form, "EditT1H", QStringLiteral("37,0"));
        QTRY_VERIFY_WITH_TIMEOUT(form->session().alarms().raised(AlarmChannel::T1), 1000);
        mark = m_sink->mark();
        missed = missedTicks(mark, 3, kFilePeak);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }

    // A minute without data, "Сброс тревоги" in the middle of it, with the built-in tone; then
    // data, and a new pause heard again.
    void noDataIsHeardAtEveryTick()
    {
        // Thirty packets in six seconds, then a silence longer than the minute to hear. The
        // readings after a minute's silence may pass a limit: only the pause sounds.
        auto form = startPausingWindow(30, 66,
                                       "TimeSound=" + QByteArray::number(kTimeSound) +
                                           "\r\nT1_enable=0\r\nT2_enable=0\r\nHM_enable=0\r\n");
        QVERIFY(form);
        QTRY_VERIFY(form->session().sampleLog().lineCount() >= 1);

        QTRY_VERIFY_WITH_TIMEOUT(form->session().alarms().noData(),
                                 6000 + m_f->intervals.watchdogMs + 1000);
        qint64 mark = m_sink->mark();
        QString missed = missedTicks(mark, kMinuteOfTicks / 2, kTonePeak);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        form->findChild<QAction*>(QStringLiteral("NResetAlarm"))->trigger();
        missed = missedTicks(mark, kMinuteOfTicks, kTonePeak);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));

        QTRY_VERIFY_WITH_TIMEOUT(!form->session().alarms().noData(), 10000);
        QTest::qWait(kToneMs + kAudioLatencyMs);
        QCOMPARE(listen(kSoundTickMs), 0.0);
        QTRY_VERIFY_WITH_TIMEOUT(form->session().alarms().noData(),
                                 6000 + m_f->intervals.watchdogMs + 1000);
        mark = m_sink->mark();
        missed = missedTicks(mark, 3, kTonePeak);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }

    // The sound server goes while an alarm sounds: the status line says so until the
    // server is back and the alarm heard again.
    void lostSoundServerIsNoticedUntilHeardAgain()
    {
        auto form = startSoundingWindow();
        QVERIFY(form);
        auto* notice = form->findChild<QLabel*>(QStringLiteral("Notice"));
        QVERIFY(qAbs(hear(kTonePeak, kHearMs) - kTonePeak) < kTolerance);
        QVERIFY(!notice->text().contains(kSilent));

        m_sink->killServer();
        QTRY_VERIFY_WITH_TIMEOUT(notice->text().contains(kSilent), kHearMs);
        QVERIFY2(m_sink->start(), qPrintable(m_sink->error()));
        // Every play connects anew: the first tick after the server is back is heard; the
        // wait is for a loaded machine.
        QVERIFY(qAbs(hear(kTonePeak, 3000 + kHearMs) - kTonePeak) < kTolerance);
        QTRY_VERIFY_WITH_TIMEOUT(!notice->text().contains(kSilent), kSoundTickMs);
    }

    // The sound server hangs while an alarm sounds: the packets are logged all along, the
    // status line tells, and the tone is heard once the server goes on.
    void hungSoundServerHoldsUpNoPacket()
    {
        auto form = startSoundingWindow();
        QVERIFY(form);
        auto* notice = form->findChild<QLabel*>(QStringLiteral("Notice"));
        QVERIFY(qAbs(hear(kTonePeak, kHearMs) - kTonePeak) < kTolerance);

        const qsizetype lines = form->session().sampleLog().lineCount();
        m_sink->stopServerFor(kHangMs);
        QTest::qWait(kHangMs / 2);
        QVERIFY2(m_sink->serverStopped(), "the window was held up until the server went on");
        // Half of the packets at the least: the log may lag a packet or two.
        QVERIFY2(form->session().sampleLog().lineCount() >= lines + kPacketsInHalfTheHang / 2,
                 qPrintable(QString::number(form->session().sampleLog().lineCount() - lines)));
        // Told at the first tick that finds the play before it still stuck: on a busy machine
        // that may be a tick later. A stuck play alone shows it, so it shows while the server
        // is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(notice->text().contains(kSilent), kHangMs / 2 - 300);
        QVERIFY(m_sink->serverStopped());

        QVERIFY(m_sink->waitResumed());
        QVERIFY(qAbs(hear(kTonePeak, kHearMs) - kTonePeak) < kTolerance);
        QTRY_VERIFY_WITH_TIMEOUT(!notice->text().contains(kSilent), kSoundTickMs);
    }

private:
    std::unique_ptr<NullSink> m_sink;
    std::unique_ptr<WindowFixture> m_f;
    std::unique_ptr<QProcess> m_simulator;
    std::unique_ptr<QSignalSpy> m_balloons;
};

QTEST_MAIN(TestAlarmsHeard)
#include "tst_alarmsheard.moc"
