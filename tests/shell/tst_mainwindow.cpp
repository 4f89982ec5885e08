/*
 * Drives a whole main window from outside and reads the results back. Bytes on a pseudo-terminal,
 * menu actions, clicks and keys go in; the sample log, panels, charts, balloons, prompts and files
 * on disk are compared. A new fixture for each test brings its own folder, clock, terminal and
 * scripted prompts. Tests either use startWindow, which also attaches the balloon spy that send
 * needs, or write a settings file and build the window on the fixture's context. Answers to
 * prompts have to be scripted before the action that asks. Dates come from the fixture's clock,
 * while timers run in real time.
 */
#include "tests/support/WindowFixture.h"

#include "alarms/AlarmLimitEdits.h"
#include "alarms/AlarmSound.h"
#include "alarms/AlarmSoundTimer.h"
#include "alarms/AlarmState.h"
#include "alarms/PhoneNotifier.h"
#include "analysis/AnalysisWindow.h"
#include "base/CodePage1251.h"
#include "chart/ChartCurves.h"
#include "chart/ChartPanel.h"
#include "chart/HistoryWindow.h"
#include "intake/ComPort.h"
#include "intake/ReadingPanel.h"
#include "overview/OverviewChart.h"
#include "overview/OverviewWindow.h"
#include "samples/SampleLog.h"
#include "samples/SampleLogView.h"
#include "shell/DayChartWindow.h"
#include "shell/LogFileCommands.h"
#include "shell/MainWindow.h"
#include "shell/NoticeLine.h"
#include "shell/PortControls.h"
#include "shell/TrayIcon.h"
#include "shell/WindowsOnScreen.h"
#include "storage/DailyStatistics.h"
#include "tests/support/TestFiles.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <ctime>
#include <memory>

namespace {

// Outputs 2 and 5 on, T1 600 (37,5), T2 589 (36,8), T3 474 (29,6): humidity 54.
const QByteArray kPacket("\x12\x58\x02\x4D\x02\xDA\x01\xDC", 8);
// The packet's numbers are sixteenths of a degree: 600 / 16 = 37,5, 589 / 16 = 36,8125, shown as
// 36,8, and 474 / 16 = 29,625, shown as 29,6. The time is where the fixture's clock starts.
const QString kLine =
    QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");

// The sample line of kPacket as the log stores it at the given time of 21.12.24.
QByteArray lineAt(const char* time)
{
    // The time is added as it stands, so an hour below ten is written without a leading zero, as
    // in the log.
    return "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 " + QByteArray(time);
}

// The reading panels are labels, so one lookup by object name serves them all. An empty text means
// that no reading has come in yet.
QString panelText(MainWindow& form, const char* name)
{
    return form.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // A window on the fixture's terminal, with the given extra settings lines; its balloons
    // are recorded.
    std::unique_ptr<MainWindow> startWindow(const QByteArray& moreSettings = {})
    {
        // The spy needs the window's tray icon and so comes after the window. Balloons shown
        // during the start are not recorded.
        auto form = m_f->startWindow(moreSettings);
        m_balloons = std::make_unique<QSignalSpy>(&form->trayIcon(), &TrayIcon::balloonShown);
        return form;
    }

    // Sends bytes as the controller would, and lets the window take them in.
    void send(MainWindow& form, const QByteArray& bytes)
    {
        // A packet can show its arrival in three ways: a whole one adds a line, a part changes the
        // number of pending bytes, a damaged one raises a balloon. The counts from before the
        // write tell the change from the state left by earlier calls.
        const qsizetype linesBefore = form.session().sampleLog().lineCount();
        const int pendingBefore = form.session().receiver().pendingByteCount();
        QVERIFY(m_f->pty.write(bytes));
        // Keeps the event loop running while it waits, which is what lets the window read the
        // terminal. A failure here leaves this function and marks the test as failed, but does not
        // stop the caller.
        QTRY_VERIFY(form.session().sampleLog().lineCount() != linesBefore ||
                    form.session().receiver().pendingByteCount() != pendingBefore ||
                    m_balloons->count() > 0);
    }

    // The first two arguments of the signal are title and text, joined as "title|text". The
    // fourth, the time given to the balloon, is checked separately where it matters.
    QStringList balloonTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& balloon : *m_balloons)
            texts.append(balloon.at(0).toString() + u'|' + balloon.at(1).toString());
        return texts;
    }

private Q_SLOTS:
    // Runs before each test, so that no file, clock setting or scripted answer carries over from
    // the one before. If the check fails, the test itself is skipped.
    void init()
    {
        m_f = std::make_unique<WindowFixture>();
        QVERIFY(m_f->dir.isValid());
    }

    // Runs after a failed test too. A test's window is a local variable and already destroyed
    // here, before the fixture it refers to.
    void cleanup()
    {
        m_balloons.reset();
        m_f.reset();
    }

    // Follows one packet through the window: the log line, the three panels, the tray's hint, and
    // the mark that makes the exit ask about saving.
    void packetFromTheLineReachesPanelsLogAndTray()
    {
        auto form = startWindow();
        QVERIFY(form->session().port().isConnected());
        QCOMPARE(form->findChild<QToolButton*>(QStringLiteral("SpBtnOpenCom"))->text(),
                 QStringLiteral("Стоп"));

        send(*form, kPacket);
        QCOMPARE(form->session().sampleLog().lineCount(), 1);
        QCOMPARE(form->session().sampleLog().line(0), kLine);
        QCOMPARE(panelText(*form, "Panel1"), QStringLiteral("37,5°C"));
        QCOMPARE(panelText(*form, "Panel2"), QStringLiteral("36,8°C"));
        // The third panel carries two values, the T3 temperature and the humidity worked out for
        // the sample.
        QCOMPARE(panelText(*form, "Panel3"), QStringLiteral("29,6°C  54"));
        QCOMPARE(form->trayIcon().hint(), QStringLiteral("T1=37,5°C\rT2=36,8°C\rT3=29,6°C  54"));
        // The hint is kept with carriage returns, while the text really shown has line feeds in
        // their place.
        QCOMPARE(form->trayIcon().shownHint(),
                 QStringLiteral("T1=37,5°C\nT2=36,8°C\nT3=29,6°C  54"));
        QVERIFY(form->session().sampleLog().isModified());
    }

    void packetSplitOverTwoEventsIsAssembled()
    {
        auto form = startWindow();
        // Three of eight bytes are too few for a line, so they wait in the receiver. The other
        // five complete the packet, and a single whole line comes out.
        send(*form, kPacket.left(3));
        QCOMPARE(form->session().receiver().pendingByteCount(), 3);
        send(*form, kPacket.mid(3));
        QCOMPARE(form->session().sampleLog().line(0), kLine);
    }

    void badChecksumShowsItsBalloonAndLogsNothing()
    {
        auto form = startWindow();
        QByteArray bad = kPacket;
        // DC is the XOR of the seven bytes before it. With DD in its place the packet is whole in
        // length but fails the check, so neither a line nor a panel text may come of it.
        bad[7] = char(0xDD);
        send(*form, bad);
        QCOMPARE(balloonTexts(),
                 QStringList{QStringLiteral("Ошибка в данных!|Не совпадает контрольная сумма.")});
        // The fourth argument is the time passed with the balloon. It differs with the kind of
        // message: 20 here, 50 for a port that cannot be opened.
        QCOMPARE(m_balloons->at(0).at(3).toInt(), 20);
        QCOMPARE(form->session().sampleLog().lineCount(), 0);
        QCOMPARE(panelText(*form, "Panel1"), QString());
    }

    void portThatCannotBeOpenedIsReported()
    {
        writeFile(m_f->settingsPath(),
                  "[ComPort1]\r\nPort=/dev/nonexistent-port\r\nOpenStart=1\r\n");
        // Built directly on the context, so that the port's name comes from the file just written
        // and not from the fixture's terminal. OpenStart=1 makes the attempt part of the
        // construction.
        MainWindow form(m_f->context());
        // The balloon was shown during construction; the notice line keeps it here.
        QVERIFY(!form.session().port().isConnected());
        QCOMPARE(form.findChild<QToolButton*>(QStringLiteral("SpBtnOpenCom"))->text(),
                 QStringLiteral("Старт"));
        // The notice line stands in for balloons on desktops that show none, so its text is
        // checked there alone.
        if (!TrayIcon::balloonsVisible())
            QVERIFY(form.findChild<NoticeLine*>(QStringLiteral("Notice"))
                        ->notices()
                        .contains(QStringLiteral(
                            "Внимание! Не могу открыть порт: /dev/nonexistent-port")));

        // Attached after the failed attempt at start, so the count of 1 belongs to the second
        // attempt, made through the button.
        QSignalSpy balloons(&form.trayIcon(), &TrayIcon::balloonShown);
        form.portControls().toggleConnection();
        QCOMPARE(balloons.count(), 1);
        QCOMPARE(balloons.at(0).at(1).toString(),
                 QStringLiteral("Не могу открыть порт: /dev/nonexistent-port"));
        QCOMPARE(balloons.at(0).at(3).toInt(), 50);
    }

    // Left in the receiver, the four old bytes would be joined with the first four of the next
    // packet and spoil it. Closing the port has to empty the receiver, so that the packet after
    // reopening is read from its first byte.
    void startStopDropsHalfAPacket()
    {
        auto form = startWindow();
        send(*form, kPacket.left(4));
        form->portControls().toggleConnection();
        QVERIFY(!form->session().port().isConnected());
        QCOMPARE(form->session().receiver().pendingByteCount(), 0);
        form->portControls().toggleConnection();
        QVERIFY(form->session().port().isConnected());
        send(*form, kPacket);
        QCOMPARE(form->session().sampleLog().line(0), kLine);
    }

    void portSettingsAnOpenPortRefusesAreReported()
    {
        auto form = startWindow();
        // Five pending bytes give the refused change something to drop. Since they came from the
        // old port, they must not be completed by bytes from another.
        send(*form, kPacket.left(5));
        ComPortSettings moved = form->session().port().settings();
        moved.port = QStringLiteral("/dev/nonexistent-port");
        form->session().applyPortSettings(moved);
        // The old port is closed before the new one is tried, so a refusal leaves the window with
        // no open port and the button back at "Старт".
        QVERIFY(!form->session().port().isConnected());
        QCOMPARE(form->session().receiver().pendingByteCount(), 0);
        QCOMPARE(balloonTexts(), QStringList{QStringLiteral(
                                     "Внимание!|Не могу открыть порт: /dev/nonexistent-port")});
        QCOMPARE(form->findChild<QToolButton*>(QStringLiteral("SpBtnOpenCom"))->text(),
                 QStringLiteral("Старт"));
    }

    void lostPortIsClosedAndReportedOnce()
    {
        auto form = startWindow();
        send(*form, kPacket);
        // Counts the processor time of this process and not the time passed, so waiting quietly
        // costs next to nothing.
        const std::clock_t cpuBefore = std::clock();
        m_f->pty.closeMaster();
        QTRY_VERIFY(!form->session().port().isConnected());
        // A port left open after its device went away spins in an error loop; a closed one
        // leaves the program idle.
        QTest::qWait(500);
        const double cpuSeconds = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        QCOMPARE(balloonTexts(), QStringList{QStringLiteral("Внимание!|Потеряна связь с портом: ") +
                                             m_f->pty.slavePath()});
        QCOMPARE(form->findChild<QToolButton*>(QStringLiteral("SpBtnOpenCom"))->text(),
                 QStringLiteral("Старт"));
        // A loop spinning for the whole half second would use about 0.5 s of processor time, more
        // than the 0.4 allowed. An idle program stays far below.
        QVERIFY2(cpuSeconds < 0.4, qPrintable(QString::number(cpuSeconds)));
    }

    void simulatedControllerFeedsTheWindowUntilItGoes()
    {
        QProcess simulator;
        // INCUBATOR_SIM is the simulator's path, set by the build. The fixed seed keeps its
        // readings the same from run to run.
        simulator.start(QStringLiteral(INCUBATOR_SIM),
                        {QStringLiteral("--rate"), QStringLiteral("20"), QStringLiteral("--seed"),
                         QStringLiteral("1")});
        QVERIFY(simulator.waitForStarted());
        QTRY_VERIFY(simulator.canReadLine());
        // The simulator's first line of output is the name of its port. The line end is trimmed
        // off, as it would otherwise end up inside the settings value.
        const QByteArray port = simulator.readLine().trimmed();
        writeFile(m_f->settingsPath(), "[ComPort1]\r\nPort=" + port + "\r\nOpenStart=1\r\n");
        MainWindow form(m_f->context());
        QSignalSpy balloons(&form.trayIcon(), &TrayIcon::balloonShown);
        QVERIFY(form.session().port().isConnected());
        QTRY_VERIFY(form.session().sampleLog().lineCount() >= 5);
        QVERIFY(panelText(form, "Panel1").endsWith(QStringLiteral("°C")));

        // Ends the simulator's process, and its end of the port goes with it. To the window this
        // is the loss of a live device.
        simulator.terminate();
        QVERIFY(simulator.waitForFinished());
        QTRY_VERIFY(!form.session().port().isConnected());
        // Taken after the port has closed, so that the work on the samples before does not count
        // against the limit.
        const std::clock_t cpuBefore = std::clock();
        QTest::qWait(500);
        const double cpuSeconds = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        QCOMPARE(balloons.count(), 1);
        QCOMPARE(balloons.at(0).at(1).toString(),
                 QStringLiteral("Потеряна связь с портом: ") + QString::fromLatin1(port));
        QVERIFY2(cpuSeconds < 0.4, qPrintable(QString::number(cpuSeconds)));
    }

    void startInTrayShowsOnlyTheIconUntilDoubleClicked()
    {
        writeFile(m_f->settingsPath(), "[Form]\r\nStartInTrey=1\r\n");
        MainWindow form(m_f->context());
        // Answers false when the settings ask for a start in the tray: the icon is there, but the
        // window stays hidden.
        QVERIFY(!form.showMainForm());
        QVERIFY(form.trayIcon().isIconVisible());
        QVERIFY(!form.isVisible());
        Q_EMIT form.trayIcon().doubleClicked();
        QVERIFY(form.isVisible());
        // The file holds no position, so the window opens at the default place.
        QCOMPARE(form.pos(), QPoint(100, 100));
    }

    void minimizingHidesToTheTrayOnlyWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("minToTray");
        QTest::addColumn<bool>("hides");
        QTest::newRow("off") << QByteArray("0") << false;
        QTest::newRow("on") << QByteArray("1") << true;
    }

    // Without a tray (as on the offscreen platform) a hidden window could not be brought
    // back: it stays minimized instead.
    void minimizingHidesToTheTrayOnlyWhenAsked()
    {
        QFETCH(QByteArray, minToTray);
        QFETCH(bool, hides);
        writeFile(m_f->settingsPath(), "[Form]\r\nMinToTrey=" + minToTray + "\r\n");
        MainWindow form(m_f->context());
        form.showAsStarted();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setWindowState(Qt::WindowMinimized);
        // The window may disappear only if the setting asks for it and there is a tray to bring it
        // back from. With either missing it has to stay visible, that is, minimized.
        QCOMPARE(form.isVisible(), !(hides && TrayIcon::trayAvailable()));
        QVERIFY(form.isMinimized() || !form.isVisible());
        // The way back has to work from both states, hidden and minimized.
        form.trayIcon().showFromTray();
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
    }

    void hideFromTheTrayMenuNeverLosesTheWindow()
    {
        MainWindow form(m_f->context());
        form.showAsStarted();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The same command has two outcomes: with a tray the window is hidden, without one it is
        // minimized and so can still be reached.
        form.trayIcon().hideToTray();
        if (TrayIcon::trayAvailable())
            QVERIFY(!form.isVisible());
        else
            QVERIFY(form.isVisible() && form.isMinimized());
    }

    void packetsFromTheLineAreCharted()
    {
        // With XScale=0 the chart spans 50 lines, at x from 0 to 49. The newest line sits at the
        // right edge, so a single sample is drawn at 49.
        auto form = startWindow("[ScrollBar]\r\nXScale=0\r\n");
        auto* chart = form->findChild<ChartPanel*>();
        QVERIFY(chart);
        send(*form, kPacket);
        QCOMPARE(chart->curves().points(0).size(), size_t(1));
        QCOMPARE(chart->curves().points(0).front(), QPointF(49, 37.5));
        // The curve of an output is drawn at the offset plus 0.5 while the output is on: 38, the
        // default offset, gives 38.5.
        QCOMPARE(chart->curves().points(3).front(), QPointF(49, 38.5));
        send(*form, kPacket);
        QScrollBar* history = form->findChild<QScrollBar*>(QStringLiteral("ScrollBarAllGraf"));
        // The scroll bar counts lines from 0. After two packets its end is 1, and it stands there
        // because the chart follows the newest line.
        QCOMPARE(history->maximum(), 1);
        QCOMPARE(history->value(), 1);
        QCOMPARE(chart->curves().points(2).size(), size_t(2));
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("LabelEndPoint"))->text(),
                 QStringLiteral("9:05:07"));
    }

    // A copied row ends with CR LF, the last one included. The empty log line gives an empty row,
    // so the rows keep the order and number of the log's lines.
    void copiesOneColumnOfTheLog_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("T1") << "NCopyT1"
                            << "37,5\r\n05,0\r\n\r\n";
        QTest::newRow("T3") << "NCopyT3"
                            << "29,6\r\n29,7\r\n\r\n";
        QTest::newRow("HM") << "NCopyHM"
                            << "54\r\n100\r\n\r\n";
    }

    void copiesOneColumnOfTheLog()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        MainWindow form(m_f->context());
        form.session().sampleLog().appendLine(kLine);
        // T1 is written with a point here and is copied as "05,0": the decimal sign is made
        // uniform, while the leading zero stays.
        form.session().sampleLog().appendLine(
            QStringLiteral("T1=05.0  T2=36,8  T3=29,7  HM=100  OUT=________  21.12.24 9:05:08"));
        form.session().sampleLog().appendLine(u"");
        QAction* copy = form.findChild<QAction*>(item);
        // Triggering a disabled action does nothing, so that case is ruled out before the
        // clipboard is compared.
        QVERIFY(copy && copy->isEnabled());
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    // The temperature curve empties together with the log, but the output curve, number 3, keeps
    // its three points.
    void clearEmptiesTheLogAndTheTemperatureCurves()
    {
        MainWindow form(m_f->context());
        for (int i = 0; i < 3; ++i)
            form.session().sampleLog().appendLine(kLine);
        form.findChild<QAction*>(QStringLiteral("NClear"))->trigger();
        QCOMPARE(form.session().sampleLog().lineCount(), 0);
        const ChartCurves& curves = form.findChild<ChartPanel*>()->curves();
        QVERIFY(curves.points(0).empty());
        QCOMPARE(curves.points(3).size(), size_t(3));
    }

    void fontDialogAppliesAndStoresOnlyOnOk()
    {
        MainWindow form(m_f->context());
        QWidget* memo = form.findChild<QWidget*>(QStringLiteral("Memo1"));
        QAction* fontItem = form.findChild<QAction*>(QStringLiteral("NFont"));
        QFont applied(QStringLiteral("Courier"), 14);
        applied.setBold(true);
        // Apply, then cancel: the applied font stays, nothing is written.
        m_f->prompts.fontsWithApply = {{{applied}, std::nullopt}};
        fontItem->trigger();
        // The record shows the font the dialog was opened with, here the defaults of a window
        // without a settings file.
        QCOMPARE(m_f->prompts.shown, QStringList{QStringLiteral("font|MS Sans Serif|8")});
        QCOMPARE(memo->font().family(), QStringLiteral("Courier"));
        QCOMPARE(memo->font().pointSize(), 14);
        // Name and size are taken over but not the style, so the bold of the applied font is gone.
        QVERIFY(!memo->font().bold());
        QVERIFY(!QFile::exists(m_f->settingsPath()));

        // OK: name and size are written, then applied; style is not.
        QFont chosen(QStringLiteral("DejaVu Sans Mono"), 11);
        chosen.setItalic(true);
        m_f->prompts.fontsWithApply = {{{}, chosen}};
        fontItem->trigger();
        QCOMPARE(memo->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(memo->font().pointSize(), 11);
        QVERIFY(!memo->font().italic());
        // Compares the whole file, which proves that nothing besides the font's section was
        // written.
        QCOMPARE(CodePage1251::decode(readFile(m_f->settingsPath())),
                 QStringLiteral("[Font]\r\nName=DejaVu Sans Mono\r\nSize=11\r\n"));
    }

    void refusedFontWriteKeepsTheOldFont()
    {
        MainWindow form(m_f->context());
        // A folder under the settings file's name makes the write fail.
        QVERIFY(QDir().mkdir(m_f->settingsPath()));
        m_f->prompts.fontsWithApply = {{{}, QFont(QStringLiteral("Courier"), 20)}};
        form.findChild<QAction*>(QStringLiteral("NFont"))->trigger();
        // The font is stored first and applied afterwards. If the write is refused, the log keeps
        // its 8 points, so that screen and file agree.
        QCOMPARE(form.findChild<QWidget*>(QStringLiteral("Memo1"))->font().pointSize(), 8);
        QCOMPARE(m_f->prompts.shown.last(),
                 QStringLiteral("Монитор инкубатора|Unable to write to ") + m_f->settingsPath());
    }

    void chartViewAndColoursComeFromTheSettingsFile()
    {
        writeFile(m_f->settingsPath(),
                  "[ScrollBar]\r\nGainY=0\r\nXScale=5000\r\nOfsetNagreCurve=20\r\n"
                  "[Color]\r\nT2=255\r\n");
        MainWindow form(m_f->context());
        auto* chart = form.findChild<ChartPanel*>();
        // The span is XScale plus 50 lines: 5000 + 50 = 5050. The one line added below is
        // therefore drawn at x = 5049.
        QCOMPARE(chart->history().windowLength(), 5050);
        QCOMPARE(chart->history().offsetText(), QStringLiteral("20"));
        QCOMPARE(chart->curves().colorGraph(1), 255);
        form.session().sampleLog().appendLine(kLine);
        // The height is the offset from the file plus 0.5 for an output that is on: 20 + 0.5.
        QCOMPARE(chart->curves().points(3).front(), QPointF(5049, 20.5));
    }

    // Sizes that cannot be used fall back to 8 points: a missing one, a word, zero, and one too
    // large to be read on screen.
    void logFontComesFromTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<int>("shown");
        QTest::newRow("stored size") << QByteArray("12") << 12;
        QTest::newRow("missing keeps 8") << QByteArray() << 8;
        QTest::newRow("not a number keeps 8") << QByteArray("big") << 8;
        QTest::newRow("unreadably large keeps 8") << QByteArray("20000") << 8;
        QTest::newRow("zero keeps 8") << QByteArray("0") << 8;
    }

    void logFontComesFromTheSettingsFile()
    {
        QFETCH(QByteArray, size);
        QFETCH(int, shown);
        writeFile(m_f->settingsPath(),
                  "[Font]\r\nName=Courier\r\n" +
                      (size.isEmpty() ? QByteArray() : "Size=" + size + "\r\n"));
        MainWindow form(m_f->context());
        const QFont font = form.findChild<QWidget*>(QStringLiteral("Memo1"))->font();
        QCOMPARE(font.family(), QStringLiteral("Courier"));
        QCOMPARE(font.pointSize(), shown);
    }

    // The cuts are at 127 characters for the hint, 63 for a balloon's title and 255 for its text.
    // The signal already carries the cut texts.
    void trayCutsHintAndBalloonTexts()
    {
        MainWindow form(m_f->context());
        QSignalSpy balloons(&form.trayIcon(), &TrayIcon::balloonShown);
        form.trayIcon().setHint(QString(200, u'h'));
        QCOMPARE(form.trayIcon().hint().size(), 127);
        form.trayIcon().showBalloon(QString(100, u't'), QString(300, u'x'),
                                    TrayIcon::BalloonIcon::Warning, 10);
        QCOMPARE(balloons.at(0).at(0).toString().size(), 63);
        QCOMPARE(balloons.at(0).at(1).toString().size(), 255);
    }

    // Whatever number a hand-edited file holds in any key, the window starts, nothing
    // overflows (the sanitizers end the test where it does), no timer a setting drives runs
    // faster than a second, and a packet is kept.
    void hostileNumbersInEveryKey_data()
    {
        // The values sit at or near the ends of a 32-bit int. 40000000 fits into one by itself,
        // but times 60 it gives 2400000000, above the largest value of 2147483647, so arithmetic
        // in seconds or milliseconds would overflow.
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("huge") << QByteArray("40000000");
        QTest::newRow("largest") << QByteArray("0x7fffffff");
        QTest::newRow("2147483647") << QByteArray("2147483647");
        QTest::newRow("negative") << QByteArray("-40000000");
        QTest::newRow("smallest") << QByteArray("-2147483648");
        QTest::newRow("zero") << QByteArray("0");
    }

    void hostileNumbersInEveryKey()
    {
        QFETCH(QByteArray, value);
        // One value goes into each of these keys at once. A new setting that holds a number
        // belongs in this table.
        const std::pair<QByteArray, QList<QByteArray>> keys[] = {
            {"Form", {"Top", "Left", "Width", "Height", "InitMax", "SkipData"}},
            {"ScrollBar", {"GainY", "PosY", "XScale", "OfsetNagreCurve"}},
            {"Alarm", {"T1_HI", "T1_LOW", "T2_HI", "T2_LOW", "T3_HI", "T3_LOW", "TimeSound"}},
            {"Color", {"T1", "T2", "T3", "Fon", "Gird"}},
            {"Font", {"Size", "SizeLog"}},
            {"LogFile", {"Time"}},
            {"Notify", {"RepeatMinutes"}},
            {"Mqtt", {"Port"}},
        };
        QByteArray sections;
        for (const auto& [section, names] : keys) {
            sections += '[' + section + "]\r\n";
            for (const QByteArray& name : names)
                sections += name + '=' + value + "\r\n";
        }
        auto form = startWindow(sections);
        const QTimer& save = form->session().statistics().saveTimer();
        // A timer that is off is accepted, as a value may switch the saving off. One that runs has
        // to leave at least a minute between saves.
        QVERIFY(!save.isActive() || save.intervalAsDuration() >= std::chrono::minutes(1));
        const QTimer& sound = form->alarmSoundTimer().timer();
        QVERIFY(!sound.isActive() || sound.intervalAsDuration() >= std::chrono::seconds(1));
        const int repeat = form->session().notifier().settings().repeatMinutes;
        // The pause between repeated messages has to end between none and one day, that is 0 to
        // 1440 minutes, whatever the file says.
        QVERIFY2(repeat >= 0 && repeat <= 24 * 60, qPrintable(QString::number(repeat)));
        send(*form, kPacket);
        QCOMPARE(form->session().sampleLog().lineCount(), 1);
        send(*form, kPacket);
        QVERIFY(form->session().sampleLog().lineCount() >= 1);
    }

    // A line break goes before each line of the daily file and not after it, so that later saves
    // can simply append. The file therefore starts with an empty line and has no break at its end.
    void dailyFileHoldsEachKeptLineAfterCrLf()
    {
        auto form = startWindow("[LogFile]\r\nTime=1\r\n");
        send(*form, kPacket);
        m_f->clock.advance(1);
        send(*form, kPacket);
        QVERIFY(form->session().runSaveStep());
        const QString path = m_f->dir.filePath(QStringLiteral("log/2024-12-21.txt"));
        QCOMPARE(readFile(path), "\r\n" + lineAt("9:05:07") + "\r\n" + lineAt("9:05:08"));

        m_f->clock.advance(1);
        send(*form, kPacket);
        // The second save adds the one line that came since the first. The earlier two must not be
        // written again.
        QVERIFY(form->session().runSaveStep());
        QCOMPARE(readFile(path), "\r\n" + lineAt("9:05:07") + "\r\n" + lineAt("9:05:08") + "\r\n" +
                                     lineAt("9:05:09"));
    }

    void unwritableLogFolderKeepsLinesForTheNextSave()
    {
        auto form = startWindow("[LogFile]\r\nTime=1\r\n");
        // A plain file where the folder should be makes the save fail. The line then has to wait
        // in memory and not get lost.
        writeFile(m_f->dir.filePath(QStringLiteral("log")), "not a folder");
        send(*form, kPacket);
        QVERIFY(!form->session().runSaveStep());
        QVERIFY(QFile::remove(m_f->dir.filePath(QStringLiteral("log"))));
        m_f->clock.advance(1);
        send(*form, kPacket);
        QVERIFY(form->session().runSaveStep());
        // One line break per line: a count of 2 means that the line of the failed save and the one
        // after it are both there.
        QCOMPARE(readFile(m_f->dir.filePath(QStringLiteral("log/2024-12-21.txt"))).count("\r\n"),
                 2);
    }

    // The date of the save picks the file, not the date in the line. A sample of 23:59 saved at
    // 0:01 goes into the file of the 22nd and still says 21.12.24.
    void savesIntoTheFileOfTheDateOfTheSave()
    {
        m_f->clock.setNow(QDateTime(QDate(2024, 12, 21), QTime(23, 59)));
        auto form = startWindow("[LogFile]\r\nTime=1\r\n");
        send(*form, kPacket);
        m_f->clock.setNow(QDateTime(QDate(2024, 12, 22), QTime(0, 1)));
        QVERIFY(form->session().runSaveStep());
        QVERIFY(!QFile::exists(m_f->dir.filePath(QStringLiteral("log/2024-12-21.txt"))));
        QVERIFY(readFile(m_f->dir.filePath(QStringLiteral("log/2024-12-22.txt")))
                    .endsWith("21.12.24 23:59:00"));
    }

    // Cancel and No part here: Cancel leaves the window running, while No gives up the saving
    // under a name and closes.
    void exitAsksAboutUnsavedStatistics_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("cancel stays") << QMessageBox::Cancel << false;
        QTest::newRow("no closes") << QMessageBox::No << true;
    }

    void exitAsksAboutUnsavedStatistics()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closes);
        auto form = startWindow();
        send(*form, kPacket);
        m_f->prompts.answers = {answer};
        QCOMPARE(form->confirmClose(), closes);
        QCOMPARE(m_f->prompts.shown,
                 QStringList{QStringLiteral("Завершение работы|Сохранить статистику?")});
        // The port is closed as part of leaving, so after Cancel it has to be open still.
        QCOMPARE(form->session().port().isConnected(), !closes);
    }

    void yesAtExitSavesTheLogUnderTheChosenName()
    {
        auto form = startWindow();
        send(*form, kPacket);
        const QString path = m_f->dir.filePath(QStringLiteral("saved.txt"));
        m_f->prompts.answers = {QMessageBox::Yes};
        // The two answers are used in turn: Yes to the question, then this name in the file dialog
        // that follows.
        m_f->prompts.saveNames = {path};
        QVERIFY(form->confirmClose());
        QCOMPARE(m_f->prompts.shown,
                 (QStringList{QStringLiteral("Завершение работы|Сохранить статистику?"),
                              QStringLiteral("save|2024-12-21.txt|*.txt")}));
        // In the log folder, where the daily files are.
        const QString logFolder = QFileInfo(form->session().statistics().todaysFilePath()).path();
        QCOMPARE(m_f->prompts.dialogFolders, QStringList{logFolder});
        // A log saved under a name has the line break after each line, unlike the daily file,
        // where it stands in front.
        QCOMPARE(readFile(path), kLine.toLatin1() + "\r\n");
        // Cleared by the successful save, so another exit would not ask about the same lines
        // again.
        QVERIFY(!form->session().sampleLog().isModified());
    }

    void saveAsOntoAnExistingFileAsksFirst_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("modified");
        QTest::newRow("no keeps the file") << QMessageBox::No << QByteArray("old") << true;
        // The replaced file holds the log alone, with nothing left of "old", and the log no longer
        // counts as modified.
        QTest::newRow("yes replaces it") << QMessageBox::Yes << kLine.toLatin1() + "\r\n" << false;
    }

    void saveAsOntoAnExistingFileAsksFirst()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QByteArray, content);
        QFETCH(bool, modified);
        auto form = startWindow();
        send(*form, kPacket);
        const QString path = m_f->dir.filePath(QStringLiteral("saved.txt"));
        writeFile(path, "old");
        m_f->prompts.answers = {answer};
        m_f->prompts.saveNames = {path};
        // The outcome is read from the file and the modified mark. After No both have to be as
        // they were before.
        form->logFiles().saveAs();
        QCOMPARE(m_f->prompts.shown.last(),
                 QStringLiteral("Совпадение имен.|Такой файл есть.  Продолжить?"));
        QCOMPARE(readFile(path), content);
        QCOMPARE(form->session().sampleLog().isModified(), modified);
    }

    void csvExportWritesTheSamplesAndCountsTheRestInTheStatusBar()
    {
        auto form = startWindow();
        send(*form, kPacket);
        // A note typed by hand is no sample. The export leaves it out but counts it, which gives
        // the "пропущено строк: 1" checked below.
        form->session().sampleLog().appendLine(u"открыл дверцу"_qs);
        const QString path = m_f->dir.filePath(QStringLiteral("export.csv"));
        m_f->prompts.saveNames = {path};
        form->findChild<QAction*>(QStringLiteral("NExportCsv"))->trigger();

        QCOMPARE(m_f->prompts.shown, QStringList{QStringLiteral("save|2024-12-21.csv|*.csv")});
        QCOMPARE(m_f->prompts.dialogFolders,
                 QStringList{QFileInfo(form->session().statistics().todaysFilePath()).path()});
        const QByteArray csv = readFile(path);
        // The file starts with the UTF-8 byte order mark, by which programs can tell the encoding
        // of the Russian headings.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF" + QString(u"Дата и время;T1;"_qs).toUtf8()));
        // Semicolons part the columns because the temperatures keep their decimal commas. The last
        // eight columns are the outputs, 1 for on: the second and the fifth. The hour gets its
        // leading zero here, unlike in the log.
        QVERIFY(csv.endsWith("\r\n2024-12-21 09:05:07;37,5;36,8;29,6;54;0;1;0;0;1;0;0;0\r\n"));
        QCOMPARE(form->statusBar()->currentMessage(),
                 QStringLiteral("В CSV записано записей: 1, пропущено строк: 1"));
    }

    void overviewOpensOnceOverTheDailyFiles()
    {
        auto form = startWindow("[LogFile]\r\nTime=5\r\n");
        send(*form, kPacket);
        // Saved first, since the overview reads the daily files and not the log in memory.
        QVERIFY(form->session().runSaveStep());
        QAction* overview = form->findChild<QAction*>(QStringLiteral("NOverview"));
        overview->trigger();
        auto* window = form->findChild<OverviewWindow*>();
        QVERIFY(window);
        // The files are read after the window has opened, so the result has to be waited for.
        QTRY_VERIFY(window->overview());
        QCOMPARE(window->overview()->counts().sampleLines, 1);
        QCOMPARE(window->overview()->lastDay(), QDate(2024, 12, 21));
        // A second call has to find the window that is open already, and not make another over the
        // same files.
        overview->trigger();
        QCOMPARE(form->findChildren<OverviewWindow*>().size(), 1);
    }

    void windowsOpenWhollyOnTheScreenCentredOnTheMainWindow()
    {
        auto form = startWindow();
        // Low on the screen, where the overview centred on it would reach past the bottom.
        form->move(500, 560);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->findChild<QAction*>(QStringLiteral("NOverview"))->trigger();
        auto* window = form->findChild<OverviewWindow*>();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The frame is compared and not just the inside, so that the title bar stays within reach
        // too.
        const QRect available = form->screen()->availableGeometry();
        QVERIFY(available.contains(window->frameGeometry()));
        // As near to the main window's centre as the screen lets it be.
        const QRect expected = WindowsOnScreen::placedOver(
            window->frameGeometry().size(), form->frameGeometry(), available, QSize());
        QCOMPARE(window->frameGeometry(), expected);
        // At the left edge the position would come from the screen's limit and say nothing about
        // the centring.
        QVERIFY(expected.left() > 0);
    }

    void dayFromTheOverviewStaysAtTheTimeClicked_data()
    {
        QTest::addColumn<bool>("dataArriving");
        QTest::newRow("port silent") << false;
        QTest::newRow("data arriving") << true;
    }

    // The day opens in a chart of its own at the minute clicked, and stays there while the
    // main chart follows the newest line; the main log is not touched, so nothing is asked.
    void dayFromTheOverviewStaysAtTheTimeClicked()
    {
        QFETCH(bool, dataArriving);
        QByteArray day;
        // Three hours: a pixel of the overview's 21 days is more than half an hour.
        constexpr int kSeconds = 3 * 3600;
        // First the day before's last minutes, saved at midnight into this day's file.
        constexpr int kDayBefore = 300;
        for (int second = 0; second < kDayBefore; ++second)
            day += "\r\n" + lineAt(QTime(23, 55).addSecs(second).toString(u"h:mm:ss").toLatin1())
                                .replace("21.12.24", "20.12.24");
        for (int second = 0; second < kSeconds; ++second)
            day += "\r\n" + lineAt(QTime(8, 0).addSecs(second).toString(u"h:mm:ss").toLatin1());
        auto form = startWindow();
        // Marks the main log as modified. If the day were loaded into that log, the question about
        // saving would come up and be found at the end.
        send(*form, kPacket);
        const qsizetype mainLines =
            form->session().sampleLog().lineCount() + (dataArriving ? 3 : 0);
        QVERIFY(QDir().mkpath(QFileInfo(form->session().statistics().todaysFilePath()).path()));
        writeFile(form->session().statistics().todaysFilePath(), day);
        form->show();
        form->findChild<QAction*>(QStringLiteral("NOverview"))->trigger();
        auto* window = form->findChild<OverviewWindow*>();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(window->overview());

        // Set before the double click, as the request is sent while the click is handled.
        QSignalSpy requested(window, &OverviewWindow::dayFileRequested);
        auto* chart = window->findChild<OverviewChart*>();
        // Positions count seconds from the start of the first of the 21 days. Day 20 is the last,
        // 21.12.24, and 9 * 3600 + 1800 is 9:30. The click lands only as exactly as a pixel
        // allows.
        QTest::mouseDClick(chart, Qt::LeftButton, {},
                           QPoint(chart->xOf(20 * 86400 + 9 * 3600 + 1800), 50));
        QCOMPARE(requested.size(), 1);
        auto* dayWindow = window->findChild<DayChartWindow*>();
        QVERIFY(dayWindow);
        QSignalSpy shown(dayWindow, &DayChartWindow::dayShown);
        // The day is read after its window has been made, so the spy set just before still catches
        // the signal.
        QVERIFY(shown.wait());
        QVERIFY(QTest::qWaitForWindowExposed(dayWindow));
        QCOMPARE(dayWindow->log().lineCount(), 1 + kDayBefore + kSeconds);
        // The time is taken from the request and not assumed to be 9:30, because the pixel clicked
        // may stand for some minutes more or less.
        const QTime time = requested[0][1].toDateTime().time();
        // The empty first line and the 300 lines of the day before come ahead of 8:00. If the
        // request were for exactly 9:30, the line would be 1 + 300 + 5400 = 5701.
        const qsizetype clicked = 1 + kDayBefore + QTime(8, 0).secsTo(time);
        // Rules out a click that ended at the first or last sample, where a wrong position could
        // go unnoticed.
        QVERIFY2(clicked > 1 + kDayBefore && clicked < kDayBefore + kSeconds,
                 qPrintable(time.toString()));
        QCOMPARE(shown[0][0].value<qsizetype>(), clicked);

        if (dataArriving) {
            for (int packet = 0; packet < 3; ++packet) {
                // Each packet gets a time of its own, as it would from a live controller.
                m_f->clock.setNow(m_f->clock.now().addSecs(1));
                send(*form, kPacket);
            }
        }
        QCOMPARE(form->session().sampleLog().lineCount(), mainLines);
        // The main chart follows its newest line; the day's stays at the minute clicked.
        QCOMPARE(form->findChild<ChartPanel*>()->history().lastShownLine(), mainLines - 1);
        const HistoryWindow& history = dayWindow->chartPanel().history();
        // The clicked line has to lie within the part on view. Its exact place there is left open,
        // since the chart shows many lines at once.
        QVERIFY2(history.firstShownLine() <= clicked && clicked <= history.lastShownLine(),
                 qPrintable(QStringLiteral("%1..%2")
                                .arg(history.firstShownLine())
                                .arg(history.lastShownLine())));
        QVERIFY(m_f->prompts.shown.isEmpty());
        QVERIFY(form->session().sampleLog().isModified());
    }

    void aDayWhoseFileCannotBeReadSaysSoAndClosesItsChart()
    {
        auto form = startWindow();
        form->findChild<QAction*>(QStringLiteral("NOverview"))->trigger();
        auto* window = form->findChild<OverviewWindow*>();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(window->overview());
        auto* chart = window->findChild<OverviewChart*>();
        // One o'clock on the last day. No daily file was written in this test, so the request
        // names one that does not exist.
        QTest::mouseDClick(chart, Qt::LeftButton, {}, QPoint(chart->xOf(20 * 86400 + 3600), 50));
        QTRY_COMPARE(m_f->prompts.shown.size(), 1);
        QVERIFY2(m_f->prompts.shown[0].contains(QStringLiteral("2024-12-21.txt: такого файла нет")),
                 qPrintable(m_f->prompts.shown[0]));
        // Waited for, as the chart window may still exist for a moment after its message has been
        // answered.
        QTRY_VERIFY(!window->findChild<DayChartWindow*>());
    }

    void overviewMarksReadingsOutsideTodaysLimits()
    {
        // The key T3_LOW holds the humidity's limit and turns up as hmLow. T1_LOW is not given, so
        // its default of 350 has to be there.
        auto form = startWindow("[Alarm]\r\nT1_HI=370\r\nT3_LOW=40\r\n");
        form->findChild<QAction*>(QStringLiteral("NOverview"))->trigger();
        const AlarmLimits& limits = form->findChild<OverviewChart*>()->limits();
        QCOMPARE(limits.t1High, 370);
        QCOMPARE(limits.t1Low, 350);
        QCOMPARE(limits.hmLow, 40);
    }

    void samplesArrivingWhileTheExitQuestionIsOpenAreSaved()
    {
        auto form = startWindow("[LogFile]\r\nTime=5\r\n");
        send(*form, kPacket);
        m_f->prompts.answers = {QMessageBox::No};
        // Plays the time during which the question stands open: a second packet arrives and is
        // waited for before the answer goes back.
        m_f->prompts.whileAsking = [&] {
            m_f->clock.setNow(QDateTime(QDate(2024, 12, 21), QTime(9, 5, 8)));
            QVERIFY(m_f->pty.write(kPacket));
            QVERIFY(QTest::qWaitFor([&] { return form->session().sampleLog().lineCount() == 2; }));
        };
        // The answer No turns down a file of one's own choice, but the daily file is written all
        // the same. It has to be written after the question, or the second line would be missing.
        QVERIFY(form->confirmClose());
        QCOMPARE(readFile(m_f->dir.filePath(QStringLiteral("log/2024-12-21.txt"))),
                 "\r\n" + lineAt("9:05:07") + "\r\n" + lineAt("9:05:08"));
    }

    void firstStartShowsTheControlsAtTheirDesignSize()
    {
        QFile::remove(m_f->settingsPath());
        MainWindow form(m_f->context());
        QCOMPARE(form.pos(), QPoint(100, 100));
        const QSize available = form.screen()->availableGeometry().size();
        // The window opens 100 from the left, so the screen needs the design width of 882 and
        // those 100. On less it would be made smaller and the comparison would mean nothing.
        if (available.width() < 882 + 100 || available.height() < 600)
            QSKIP("The screen is smaller than the window's design size");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.centralWidget()->size(), QSize(882, 396));
    }

    void placementOutOfReachIsBroughtBack()
    {
        // The left edge lies far off the screen and the size is larger than a screen. Position and
        // size both have to be corrected for the check below to hold.
        writeFile(m_f->settingsPath(), "[Form]\r\nLeft=-20000\r\nTop=5\r\nWidth=100000\r\n"
                                       "Height=100000\r\n");
        MainWindow form(m_f->context());
        const QRect available = form.screen()->availableGeometry();
        QVERIFY(available.contains(QRect(form.pos(), form.size())));
    }

    void noticeLeavesWithItsBalloon()
    {
        if (TrayIcon::balloonsVisible())
            QSKIP("This desktop shows real balloons; the notice line is for those without");
        auto form = startWindow();
        auto* notice = form->findChild<NoticeLine*>(QStringLiteral("Notice"));
        // The carriage return inside a balloon's text becomes a space in the notice, which has one
        // line.
        form->trayIcon().showBalloon(QStringLiteral("Внимание!"), QStringLiteral("a\rb"),
                                     TrayIcon::BalloonIcon::Warning, 1);
        QVERIFY(notice->notices().contains(QStringLiteral("Внимание! a b")));
        // The balloon was given a time of 1, so three seconds are ample for the notice to go with
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!notice->notices().contains(QStringLiteral("Внимание! a b")),
                                 3000);
    }

    void trayClicksMakeADoubleClickOnlyWithinTheInterval()
    {
        auto form = startWindow();
        TrayIcon& tray = form->trayIcon();
        QSignalSpy clicks(&tray, &TrayIcon::clicked);
        QSignalSpy doubleClicks(&tray, &TrayIcon::doubleClicked);
        // A single click cannot be told at once, since a second one may follow. Two within the
        // interval give one double click and no single one.
        tray.handleActivation(QSystemTrayIcon::Trigger);
        tray.handleActivation(QSystemTrayIcon::Trigger);
        QCOMPARE(doubleClicks.count(), 1);
        // Waits past the interval, so that a click held back by mistake would have come out by
        // now.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QCOMPARE(clicks.count(), 0);
        tray.handleActivation(QSystemTrayIcon::Trigger);
        QTRY_COMPARE(clicks.count(), 1);
        QCOMPARE(doubleClicks.count(), 1);
    }

    void showFromTheTrayReturnsAMinimizedMaximizedWindowToNormal()
    {
        auto form = startWindow();
        form->show();
        // Both states at once, as when a maximized window is minimized. Coming back clears the two
        // of them, not just the minimized one.
        form->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        form->trayIcon().showFromTray();
        QCOMPARE(form->windowState(), Qt::WindowStates(Qt::WindowNoState));
    }

    void refusedSettingsWriteAtSessionEndIsShown()
    {
        const QString unwritable = m_f->dir.filePath(QStringLiteral("missing/monitor.ini"));
        // The context is put together by hand: the settings path leads into a folder that does not
        // exist, and the rest is the fixture's.
        MainWindow form({unwritable, m_f->dir.path(), m_f->clock, m_f->prompts});
        QSignalSpy balloons(&form.trayIcon(), &TrayIcon::balloonShown);
        form.saveForSessionEnd();
        QCOMPARE(balloons.count(), 1);
        QCOMPARE(balloons.at(0).at(1).toString(),
                 QStringLiteral("Unable to write to ") + unwritable);
        // The refusal is told by a balloon alone, as a message box would hold up the end of the
        // session.
        QVERIFY(m_f->prompts.shown.isEmpty());
    }

    // With no sample received there is nothing to ask about, yet the exit goes through the daily
    // save and leaves the day's file behind.
    void exitWithNothingNewAsksNothingAndStillSaves()
    {
        auto form = startWindow();
        QVERIFY(form->confirmClose());
        QVERIFY(m_f->prompts.shown.isEmpty());
        QVERIFY(QFile::exists(m_f->dir.filePath(QStringLiteral("log/2024-12-21.txt"))));
    }

    void settingsAreWrittenAtExitInOrder()
    {
        auto form = startWindow();
        // The numbers set here are the ones expected under [Form]: Top and Left from the position,
        // Width and Height from the size.
        form->move(120, 130);
        form->resize(600, 710);
        form->close();
        // The whole file is compared, so the order of sections and keys counts as well as the
        // values. Decoding is needed because the sound's name has Cyrillic letters. There is no
        // font section, as that is written when a font is confirmed.
        QCOMPARE(CodePage1251::decode(readFile(m_f->settingsPath())),
                 QStringLiteral("[ComPort1]\r\nPort=") + m_f->pty.slavePath() +
                     QStringLiteral(
                         "\r\nOpenStart=1\r\nBaudRate=4800\r\nStopBits=1\r\n"
                         "DataBits=8\r\nParity=None\r\nFlowControl=None\r\nAutoReconnect=1\r\n\r\n"
                         "[Form]\r\nTop=130\r\nLeft=120\r\nWidth=600\r\n"
                         "Height=710\r\nInitMax=0\r\n\r\n"
                         "[ScrollBar]\r\nGainY=120\r\nPosY=200\r\nXScale=100\r\n"
                         "OfsetNagreCurve=38\r\n\r\n"
                         "[Alarm]\r\nT1_HI=390\r\nT1_LOW=350\r\nT2_HI=390\r\n"
                         "T2_LOW=350\r\nT3_HI=90\r\nT3_LOW=30\r\n"
                         "Sound=Windows XP - ошибка.wav\r\n"));
    }

    void systemShutdownSavesWithoutAsking()
    {
        auto form = startWindow("[LogFile]\r\nTime=5\r\n");
        send(*form, kPacket);
        // The way out for a system shutdown: it does what an exit does, closing the port and
        // writing the daily file and the settings, but asks nothing even though the log is
        // modified.
        form->terminateQuietly();
        QVERIFY(m_f->prompts.shown.isEmpty());
        QVERIFY(!form->session().port().isConnected());
        QCOMPARE(readFile(m_f->dir.filePath(QStringLiteral("log/2024-12-21.txt"))),
                 "\r\n" + kLine.toLatin1());
        QVERIFY(readFile(m_f->settingsPath()).contains("[Form]"));
    }

    void caretLineShowsInTheStatusBar()
    {
        auto form = startWindow();
        for (int i = 0; i < 3; ++i)
            form->session().sampleLog().appendLine(kLine);
        auto* memo = form->findChild<QAbstractScrollArea*>(QStringLiteral("Memo1"));
        const int lineHeight = memo->fontMetrics().lineSpacing();
        // Two and a half line heights down is the middle of the third line. The view counts it as
        // 2, and the status bar shows it as 3.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {},
                          QPoint(10, lineHeight * 2 + lineHeight / 2));
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("LineNumber"))->text(),
                 QStringLiteral("Строка 3"));
    }

    void readingAtALimitLatchesItsAlarm()
    {
        // kPacket's T1 is 37,5: exactly the high limit.
        auto form = startWindow("[Alarm]\r\nT1_HI=375\r\n");
        send(*form, kPacket);
        QVERIFY(form->session().alarms().raised(AlarmChannel::T1));
        QVERIFY(!form->session().alarms().raised(AlarmChannel::T2));
        QVERIFY(!form->session().alarms().raised(AlarmChannel::Humidity));
        auto* panel1 = form->findChild<ReadingPanel*>(QStringLiteral("Panel1"));
        // The alarm is raised as the packet is taken in, but the colour and the balloon follow a
        // little later and are waited for.
        QTRY_VERIFY_WITH_TIMEOUT(panel1->hasAlarmColour(), 800);
        QTRY_VERIFY_WITH_TIMEOUT(balloonTexts().contains(QStringLiteral(
                                     "Температура T1|За пределами допустимых значений!")),
                                 800);
        // The reset takes the alarm back at once, and the panel's colour follows. No new packet
        // comes in that could raise it again.
        form->findChild<QAction*>(QStringLiteral("NResetAlarm"))->trigger();
        QVERIFY(!form->session().alarms().raised(AlarmChannel::T1));
        QTRY_VERIFY_WITH_TIMEOUT(!panel1->hasAlarmColour(), 800);
    }

    void limitOutOfRangeIsToldAndReset()
    {
        auto form = startWindow();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("EditT2L"));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        // 50,1 is just past the top of the allowed range. The value is not cut to 50,0 but set to
        // zero, in the edit as well as in the limits in force.
        QTest::keyClicks(edit, QStringLiteral("50,1"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m_f->prompts.shown, QStringList{QStringLiteral(
                                         "Монитор инкубатора|Не в диапазоне (0..50.0)  \"50,1\"")});
        QCOMPARE(edit->text(), QStringLiteral("0,0"));
        QCOMPARE(form->session().limits().t2Low, 0);
        // Return moves on to the next edit even when the value was refused.
        QVERIFY(form->findChild<QLineEdit*>(QStringLiteral("EditT3H"))->hasFocus());
    }

    void halfPacketIsDroppedAfterThreeSecondsOfSilence()
    {
        auto form = startWindow();
        send(*form, kPacket.left(5));
        // Two seconds are too short a silence, so the five bytes have to be there still. The wait
        // of up to 1.5 s that follows takes the total past three.
        QTest::qWait(2000);
        QCOMPARE(form->session().receiver().pendingByteCount(), 5);
        QTRY_COMPARE_WITH_TIMEOUT(form->session().receiver().pendingByteCount(), 0, 1500);
        // Shows that the dropped part left nothing behind: the next packet is read from its first
        // byte.
        send(*form, kPacket);
        QCOMPARE(form->session().sampleLog().line(0), kLine);
        // SignalOffData is off: no warning.
        QVERIFY(m_balloons->isEmpty());
    }

    void noDataWarningWithThePortClosedRepeats()
    {
        writeFile(m_f->settingsPath(), "[ComPort1]\r\nPort=COM9\r\nSignalOffData=1\r\n");
        MainWindow form(m_f->context());
        QSignalSpy balloons(&form.trayIcon(), &TrayIcon::balloonShown);
        // The warning comes after each three seconds of silence, so two of them fit into 6.5
        // seconds and a third does not.
        QTRY_COMPARE_WITH_TIMEOUT(balloons.count(), 2, 6500);
        for (const QList<QVariant>& balloon : balloons) {
            QCOMPARE(balloon.at(0).toString(), QStringLiteral("Внимание!"));
            // The second line of the text gives the reason, a port that is not open, and names it
            // as the settings do.
            QCOMPARE(balloon.at(1).toString(),
                     QStringLiteral("Нет данных от инкубатора.\rНе открыт ком порт \"COM9\"."));
            QCOMPARE(balloon.at(3).toInt(), 10);
        }
        // Without SignalOffDataSound the pause raises no sound.
        QVERIFY(!form.session().alarms().noData());
    }

    void noAudioOutputIsNoticed()
    {
        // The notice is for machines without sound. On one that has an output the label would not
        // show it, so the test is left out.
        if (AlarmSound::hasAudioOutput())
            QSKIP("This machine has an audio output.");
        writeFile(m_f->settingsPath(), "[ComPort1]\r\nPort=COM9\r\n");
        MainWindow form(m_f->context());
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Notice"))->text(),
                 QStringLiteral("Нет звукового устройства: звук тревоги не слышен."));
    }

    void reportFromTheAnalysisMenuOpensItsWindowOverTheLog()
    {
        auto form = startWindow();
        form->session().sampleLog().appendLine(QString::fromLatin1(lineAt("9:05:07")));
        // Output 4 is off, on and off again over the three lines, which gives the report one event
        // of each kind, with the humidity of its own line.
        form->session().sampleLog().appendLine(
            QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=61  OUT=_2_4____  21.12.24 9:05:08"));
        form->session().sampleLog().appendLine(QString::fromLatin1(lineAt("9:05:09")));
        QString shown;
        QPoint centre;
        // The view and its place have to be read while the dialog is open, because it is gone when
        // trigger() returns.
        m_f->prompts.whileModal = [&](QDialog& dialog) {
            auto* view = dialog.findChild<SampleLogView*>(QStringLiteral("Memo1"));
            view->selectAll();
            shown = view->selectedText();
            centre = dialog.frameGeometry().center();
        };
        form->show();
        form->findChild<QAction*>(QStringLiteral("N14"))->trigger();
        QCOMPARE(m_f->prompts.shown, QStringList{QStringLiteral("modal|FormLog")});
        QCOMPARE(shown, QStringLiteral("- Влажность -\n"
                                       "21.12.24  9:05:08    Увлажнение включено  61%\n"
                                       "21.12.24  9:05:09    _Выключение  54%"));
        // A difference of 1 is allowed, since halving an odd width or height has to round.
        QVERIFY(qAbs(centre.x() - form->frameGeometry().center().x()) <= 1);
        QVERIFY(qAbs(centre.y() - form->frameGeometry().center().y()) <= 1);
        // Destroyed once closed.
        QVERIFY(!form->findChild<AnalysisWindow*>());

        // Opened again: a fresh report over the log of that moment.
        form->session().sampleLog().appendLine(
            QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=70  OUT=___4____  21.12.24 9:05:10"));
        form->findChild<QAction*>(QStringLiteral("N14"))->trigger();
        QVERIFY(shown.endsWith(QStringLiteral("\n21.12.24  9:05:10    Увлажнение включено  70%")));
    }

    void analysisMenuListsTheSevenReportsThenTheHelpThenTheOverview()
    {
        MainWindow form(m_f->context());
        QMenu* menu = nullptr;
        // The menu is found by its title, and then each entry is written as "name=text" with a
        // dash for a separator. One comparison thus covers order, names and texts.
        for (QAction* action : form.menuBar()->actions()) {
            if (action->text() == QStringLiteral("Анализ"))
                menu = action->menu();
        }
        QVERIFY(menu);
        QStringList items;
        for (QAction* action : menu->actions())
            items.append(action->isSeparator() ? QStringLiteral("-")
                                               : action->objectName() + u'=' + action->text());
        QCOMPARE(items,
                 QStringList({QStringLiteral("N13=Перевороты лотков"),
                              QStringLiteral("N14=Влажность"), QStringLiteral("N15=Разность T1 T2"),
                              QStringLiteral("N16=Включение нагрева"),
                              QStringLiteral("N17=Звуковой сигнал"),
                              QStringLiteral("N18=Аварийное охлаждение"),
                              QStringLiteral("N19=Аварийное реле"), QStringLiteral("-"),
                              QStringLiteral("NHelp=Справка"), QStringLiteral("-"),
                              QStringLiteral("NOverview=Обзор инкубации")}));
        for (QAction* action : menu->actions())
            QVERIFY(action->isEnabled());
    }

    void analysisFontSurvivesARestartAndLeavesTheLogFont()
    {
        auto form = startWindow();
        // The answer for the font dialog that is opened inside the report's window below.
        m_f->prompts.fonts = {QFont(QStringLiteral("DejaVu Serif"), 15)};
        m_f->prompts.whileModal = [](QDialog& dialog) {
            // This N13 belongs to the dialog, and here it opens the font choice. The main window
            // has an action of the same name that opens a report.
            dialog.findChild<QAction*>(QStringLiteral("N13"))->trigger();
        };
        form->findChild<QAction*>(QStringLiteral("N16"))->trigger();
        const QFont logFont = form->findChild<QWidget*>(QStringLiteral("Memo1"))->font();
        QCOMPARE(logFont.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(logFont.pointSize(), 8);
        // The window is closed and destroyed before the next one starts, so the new one can know
        // the font from the settings file alone.
        QVERIFY(form->close());
        form.reset();

        MainWindow restarted(m_f->context());
        QCOMPARE(restarted.findChild<QWidget*>(QStringLiteral("Memo1"))->font().family(),
                 QStringLiteral("MS Sans Serif"));
        QFont shown;
        m_f->prompts.whileModal = [&shown](QDialog& dialog) {
            shown = dialog.findChild<SampleLogView*>(QStringLiteral("Memo1"))->font();
        };
        // A different report from the one in which the font was chosen: the font is shared by the
        // reports and not kept for each.
        restarted.findChild<QAction*>(QStringLiteral("N13"))->trigger();
        QCOMPARE(shown.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(shown.pointSize(), 15);
    }

private:
    // Owned here and replaced for each test. Windows refer to its clock and prompts, so it has to
    // outlive them.
    std::unique_ptr<WindowFixture> m_f;
    // Filled by startWindow alone. Tests that build the window themselves use a local spy instead.
    std::unique_ptr<QSignalSpy> m_balloons;
};

// The slots are found through the moc output included below, which is needed here because the
// class is declared in a source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
