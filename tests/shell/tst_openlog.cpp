#include "tests/support/WindowFixture.h"

#include "base/CodePage1251.h"
#include "intake/ComPort.h"
#include "samples/SampleLog.h"
#include "shell/LogFileCommands.h"
#include "shell/MainWindow.h"
#include "storage/DailyStatistics.h"
#include "storage/LogFileOpener.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

namespace {

// Outputs 2 and 5 on, T1 600 (37,5), T2 589 (36,8), T3 474 (29,6): humidity 54.
const QByteArray kPacket("\x12\x58\x02\x4D\x02\xDA\x01\xDC", 8);
// What the log keeps for kPacket. Temperatures come in sixteenths of a degree: 600 / 16 = 37,5,
// 589 / 16 = 36,81 and 474 / 16 = 29,63, shown with one decimal. The stamp can be compared as a
// constant only because the window runs on the fixture's clock.
const QString kLine =
    QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");
const QString kOlderLine =
    QStringLiteral("T1=37,4  T2=36,9  T3=29,5  HM=53  OUT=_2______  14.12.24 18:00:00");

// The scripted prompts record a message box as its title and text with a bar between, and a file
// dialog as "open" or "save" with its details. Comparing the recorded list therefore checks the
// wording and the order of the questions together.
const QString kAskToSave = QStringLiteral("Открытие файла|Сохранить статистику?");
const QString kAskAtExit = QStringLiteral("Завершение работы|Сохранить статистику?");
const QString kOpenDialog = QStringLiteral("open|txt (*.txt)|");
const QString kSaveDialog = QStringLiteral("save|2024-12-21.txt|*.txt");

constexpr qsizetype kFiftyMegabytes = 50 * 1024 * 1024;

QStringList linesOf(const SampleLog& log)
{
    QStringList lines;
    for (qsizetype i = 0; i < log.lineCount(); ++i)
        lines.append(log.line(i));
    return lines;
}

} // namespace

/// "Открыть.." from the main window, the questions around it, and the exit's save as.
class TestOpenLog : public QObject {
    Q_OBJECT

private:
    // Works only between init() and cleanup(), while m_f is set.
    QString path(const char* name) const { return m_f->dir.filePath(QString::fromLatin1(name)); }

    // A window on the given port, with the given extra settings lines.
    std::unique_ptr<MainWindow> startWindow(const QByteArray& port,
                                            const QByteArray& moreSettings = {})
    {
        // The settings have to be on disk before the window is built, as its constructor is given
        // no other word of the port to open.
        m_f->writeSettings("[ComPort1]\r\nPort=" + port + "\r\nOpenStart=1\r\n" + moreSettings);
        auto form = std::make_unique<MainWindow>(m_f->context());
        // A new spy for each window, so m_opened counts the opens of the latest one, starting from
        // zero.
        m_opened =
            std::make_unique<QSignalSpy>(&form->logFiles().opener(), &LogFileOpener::openFinished);
        return form;
    }

    // A window on the test's pseudo-terminal whose log holds one unsaved sample.
    std::unique_ptr<MainWindow> windowWithAnUnsavedSample()
    {
        // Failures come back as null and are checked by the caller, because QVERIFY returns
        // without a value and cannot be used in a function that returns one.
        auto form = startWindow(m_f->pty.slavePath().toLatin1());
        if (!m_f->pty.write(kPacket))
            return nullptr;
        // Waits in the event loop until the packet has become a log line; from then on the log
        // counts as modified and an open asks about saving.
        if (!QTest::qWaitFor([&] { return form->session().sampleLog().lineCount() == 1; }))
            return nullptr;
        return form;
    }

    // Triggering this action tests the menu's connection as well; tests that call openLog()
    // directly start one step later.
    QAction* openItem(MainWindow& form)
    {
        return form.findChild<QAction*>(QStringLiteral("NLoad1"));
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<WindowFixture>();
        QVERIFY(m_f->dir.isValid());
        // The leading break makes an empty first line, so this file opens as three lines: empty,
        // kOlderLine, kOlderLine. Daily files have the same shape.
        writeFile(path("week.txt"),
                  "\r\n" + kOlderLine.toLatin1() + "\r\n" + kOlderLine.toLatin1());
    }

    void cleanup()
    {
        // The window is a local of the test and is gone by now, so the fixture can be taken down
        // without anything still using its clock, prompts or terminal.
        m_opened.reset();
        m_f.reset();
    }

    // A file without breaks is one line of its whole size; every sample's chart labels read the
    // log's first line, which must cost them its start only, or samples are lost.
    void hugeOneLineFileKeepsTheIntakeGoing()
    {
        writeFile(path("huge.txt"), QByteArray(kFiftyMegabytes, 'x'));
        auto form = windowWithAnUnsavedSample();
        QVERIFY(form);
        form->show();
        m_f->prompts.answers = {QMessageBox::No};
        m_f->prompts.openNames = {path("huge.txt")};
        form->logFiles().openLog();
        // The line count is 1 before the open as well as after it, so only the signal tells that
        // the huge line has replaced the sample.
        QTRY_COMPARE(m_opened->count(), 1);
        QCOMPARE(form->session().sampleLog().lineCount(), 1);
        constexpr int kSamples = 30;
        for (int i = 0; i < kSamples; ++i) {
            QVERIFY(m_f->pty.write(kPacket));
            // Thirty packets, 100 ms apart, give the window about three seconds of steady intake
            // with the huge line at the head of the log.
            QTest::qWait(100);
        }
        QTRY_COMPARE(form->session().sampleLog().lineCount(), 1 + kSamples);
        // Index 30 is the last of 31 lines, index 0 being the huge one.
        QCOMPARE(form->session().sampleLog().line(kSamples), kLine);
    }

    void openReplacesASavedLogWithoutAsking()
    {
        auto form = windowWithAnUnsavedSample();
        QVERIFY(form);
        // Clearing the flag stands for a finished save; with it set, the question kAskToSave would
        // come before the dialog.
        form->session().sampleLog().setModified(false);
        QVERIFY(openItem(*form)->isEnabled());
        m_f->prompts.openNames = {path("week.txt")};
        openItem(*form)->trigger();
        QTRY_COMPARE(m_opened->count(), 1);
        QCOMPARE(m_f->prompts.shown, QStringList{kOpenDialog});
        // In the log folder, where the daily files are.
        QCOMPARE(m_f->prompts.dialogFolders,
                 QStringList{QFileInfo(form->session().statistics().todaysFilePath()).path()});
        QCOMPARE(linesOf(form->session().sampleLog()),
                 (QStringList{QString(), kOlderLine, kOlderLine}));
        QVERIFY(!form->session().sampleLog().isModified());
        // The port goes on: the next sample follows the opened lines.
        QVERIFY(form->session().port().isConnected());
        QVERIFY(m_f->pty.write(kPacket));
        // Three lines from the file and one new sample, which lands at index 3.
        QTRY_COMPARE(form->session().sampleLog().lineCount(), 4);
        QCOMPARE(form->session().sampleLog().line(3), kLine);
    }

    void unsavedLogIsOfferedASaveBeforeTheOpen_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        // Where the save dialog saves: nowhere (cancelled), a file, or a folder that is not there.
        QTest::addColumn<QString>("saveTo");
        // The prompts expected, in order. A last entry "error" stands for a message whose text is
        // not compared.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("opens");

        QTest::newRow("cancel keeps the log")
            << QMessageBox::Cancel << QString() << QStringList{kAskToSave} << false;
        QTest::newRow("no lets it go")
            << QMessageBox::No << QString() << QStringList{kAskToSave, kOpenDialog} << true;
        QTest::newRow("yes saves, then opens")
            << QMessageBox::Yes << QStringLiteral("saved.txt")
            << QStringList{kAskToSave, kSaveDialog, kOpenDialog} << true;
        QTest::newRow("yes, save dialog cancelled, keeps the log")
            << QMessageBox::Yes << QString() << QStringList{kAskToSave, kSaveDialog} << false;
        // The folder "missing" is never made, so writing the file fails and the log must stay
        // unsaved on screen.
        QTest::newRow("yes, save refused, keeps the log")
            << QMessageBox::Yes << QStringLiteral("missing/saved.txt")
            << QStringList{kAskToSave, kSaveDialog, QStringLiteral("error")} << false;
    }

    void unsavedLogIsOfferedASaveBeforeTheOpen()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, saveTo);
        QFETCH(QStringList, shown);
        QFETCH(bool, opens);
        auto form = windowWithAnUnsavedSample();
        QVERIFY(form);
        m_f->prompts.answers = {answer};
        // An empty name is how the scripted save dialog reports that it was cancelled.
        m_f->prompts.saveNames = {saveTo.isEmpty() ? QString() : m_f->dir.filePath(saveTo)};
        m_f->prompts.openNames = {path("week.txt")};

        form->logFiles().openLog();
        // Where no open is expected there is nothing to wait for: the questions, and the save, are
        // over when openLog() returns.
        if (opens)
            QTRY_COMPARE(m_opened->count(), 1);
        // The error's text is the system's; only that one was shown is checked here.
        if (shown.endsWith(QStringLiteral("error"))) {
            QCOMPARE(m_f->prompts.shown.size(), shown.size());
            QVERIFY(m_f->prompts.shown.last().startsWith(QStringLiteral("Монитор инкубатора|")));
            // The placeholder and the real message are taken off both lists, so the rest can be
            // compared exactly.
            m_f->prompts.shown.removeLast();
            shown.removeLast();
        }
        QCOMPARE(m_f->prompts.shown, shown);
        const QStringList expected =
            opens ? QStringList{QString(), kOlderLine, kOlderLine} : QStringList{kLine};
        QCOMPARE(linesOf(form->session().sampleLog()), expected);
        // Opened lines are already in a file and count as unmodified; a log that was kept still
        // holds its unsaved sample.
        QCOMPARE(form->session().sampleLog().isModified(), !opens);
        if (saveTo == u"saved.txt")
            QCOMPARE(readFile(path("saved.txt")), kLine.toLatin1() + "\r\n");
    }

    void filesThatAreNotLogs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        // Lines the log holds after the open: the file's decoded as Windows-1251, or, when it
        // cannot be read, the unsaved sample that was on screen.
        QTest::addColumn<QStringList>("lines");
        // The system's message of a read that failed; empty for a file that opens.
        QTest::addColumn<QString>("error");

        const QString file = QStringLiteral("file");
        const QStringList onScreen{kLine};
        QTest::newRow("binary") << file << QByteArray("A\0B\xC0\xFF\r\n\x01\x80\x98", 10)
                                << QStringList{QStringLiteral("A") + QChar(0) +
                                                   QStringLiteral("BАя"),
                                               QChar(1) + QStringLiteral("Ђ") + QChar(0x98)}
                                << QString();
        // One letter past ASCII at the end, so the line is decoded, not copied.
        QTest::newRow("one 50 MB line")
            << file << QByteArray(kFiftyMegabytes, 'x') + "\xFF"
            << QStringList{QString(kFiftyMegabytes, u'x') + QStringLiteral("я")} << QString();
        QTest::newRow("empty") << file << QByteArray() << QStringList() << QString();
        QTest::newRow("only CR line ends")
            << file << QByteArray("one\rtwo\r\rfour\r")
            << QStringList{QStringLiteral("one"), QStringLiteral("two"), QString(),
                           QStringLiteral("four")}
            << QString();
        QTest::newRow("UTF-8 shows as Windows-1251")
            << file << QStringLiteral("Привет\nмир").toUtf8()
            << QStringList{QStringLiteral("РџСЂРёРІРµС‚"), QStringLiteral("РјРёСЂ")} << QString();
        // The file named and the reason in Russian, whatever the system's language.
        const QString cannot = QStringLiteral("Не удалось открыть файл %1: ");
        QTest::newRow("vanished file") << QStringLiteral("vanished") << QByteArray() << onScreen
                                       << cannot + QStringLiteral("такого файла нет");
        QTest::newRow("folder") << QStringLiteral("folder") << QByteArray() << onScreen
                                << cannot + QStringLiteral("это папка");
        // A pipe would block the read for good; a device would never end.
        const QString notAFile =
            cannot + QStringLiteral("это не обычный файл, а устройство или канал");
        QTest::newRow("pipe") << QStringLiteral("pipe") << QByteArray() << onScreen << notAFile;
        QTest::newRow("device") << QStringLiteral("device") << QByteArray() << onScreen << notAFile;
        QTest::newRow("no permission")
            << QStringLiteral("unreadable") << QByteArray("secret") << onScreen
            << cannot + QStringLiteral("нет права на чтение");
    }

    // None of them stops the window: it opens what can be read, says why it could not read
    // the rest, keeps the samples on screen then, and draws itself again.
    void filesThatAreNotLogs()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        QFETCH(QString, error);

        QString file = path("chosen.txt");
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(file));
        else if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else if (kind == u"device")
            file = QStringLiteral("/dev/zero");
        else
            writeFile(file, content);
        if (kind == u"vanished")
            QVERIFY(QFile::remove(file));
        if (kind == u"unreadable") {
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
            if (QFile(file).open(QIODevice::ReadOnly))
                QSKIP("this user reads files whatever their permissions say");
        }

        auto form = windowWithAnUnsavedSample();
        QVERIFY(form);
        form->show();
        m_f->prompts.answers = {QMessageBox::No};
        m_f->prompts.openNames = {file};
        form->logFiles().openLog();
        QTRY_COMPARE(m_opened->count(), 1);
        form->grab();

        if (error.contains(u'%'))
            error = error.arg(file);
        QCOMPARE(m_opened->at(0).at(0).value<Result>().message(), error);
        QCOMPARE(m_f->prompts.shown.mid(0, 2), (QStringList{kAskToSave, kOpenDialog}));
        // Lines that are not samples may have the chart say so; the read error is said here.
        if (!error.isEmpty())
            QCOMPARE(m_f->prompts.shown.mid(2),
                     QStringList{QStringLiteral("Монитор инкубатора|") + error});
        QCOMPARE(linesOf(form->session().sampleLog()), lines);
        QCOMPARE(form->session().sampleLog().isModified(), !error.isEmpty());
    }

    void fileNamedAtStartOpensWithoutADialog()
    {
        auto form = startWindow(m_f->pty.slavePath().toLatin1());
        // No sample has come in, so there is nothing to ask about, and the given path takes the
        // place of the dialog.
        form->logFiles().openFile(path("week.txt"));
        QTRY_COMPARE(m_opened->count(), 1);
        QVERIFY(m_f->prompts.shown.isEmpty());
        QCOMPARE(linesOf(form->session().sampleLog()),
                 (QStringList{QString(), kOlderLine, kOlderLine}));
        QVERIFY(!form->session().sampleLog().isModified());
    }

    void exitAfterYesDependsOnTheSave_data()
    {
        QTest::addColumn<QString>("saveTo");
        QTest::addColumn<bool>("closes");
        QTest::newRow("saved closes") << QStringLiteral("saved.txt") << true;
        // A cancelled save dialog does not stop the exit, whereas before an open the same answer
        // keeps the log and ends the command.
        QTest::newRow("save dialog cancelled still closes") << QString() << true;
        QTest::newRow("save refused stays, port open")
            << QStringLiteral("missing/saved.txt") << false;
    }

    void exitAfterYesDependsOnTheSave()
    {
        QFETCH(QString, saveTo);
        QFETCH(bool, closes);
        auto form = windowWithAnUnsavedSample();
        QVERIFY(form);
        m_f->prompts.answers = {QMessageBox::Yes};
        m_f->prompts.saveNames = {saveTo.isEmpty() ? QString() : m_f->dir.filePath(saveTo)};
        QCOMPARE(form->confirmClose(), closes);
        QCOMPARE(m_f->prompts.shown.mid(0, 2), (QStringList{kAskAtExit, kSaveDialog}));
        // Agreeing to close also closes the port; after a refused save the port stays open and
        // samples go on coming in.
        QCOMPARE(form->session().port().isConnected(), !closes);
        if (!closes) {
            QCOMPARE(m_f->prompts.shown.size(), 3); // the refusal, with the system's message
            QVERIFY(form->session().sampleLog().isModified());
            // The user can try again, elsewhere.
            m_f->prompts.answers = {QMessageBox::Yes};
            m_f->prompts.saveNames = {path("saved.txt")};
            // The second attempt asks afresh and uses the answers queued above, this time with a
            // path that can be written.
            QVERIFY(form->confirmClose());
            QCOMPARE(readFile(path("saved.txt")), kLine.toLatin1() + "\r\n");
        }
    }

    // The simulator plays the controller; the daily file, saved every minute, opens again as
    // exactly the lines that were kept.
    void dailyFileOfASimulatedRunOpensAsTheKeptLines()
    {
        QProcess simulator;
        simulator.start(QStringLiteral(INCUBATOR_SIM),
                        {QStringLiteral("--rate"), QStringLiteral("20"), QStringLiteral("--seed"),
                         QStringLiteral("7")});
        QVERIFY(simulator.waitForStarted());
        QTRY_VERIFY(simulator.canReadLine());
        auto form = startWindow(simulator.readLine().trimmed(), "[LogFile]\r\nTime=1\r\n");
        QVERIFY(form->session().port().isConnected());
        QVERIFY(form->session().statistics().saveTimer().isActive());
        QCOMPARE(form->session().statistics().saveTimer().interval(), 60'000);

        // Each minute the timer runs the save step; the clock moves on between them.
        for (int minute = 0; minute < 3; ++minute) {
            const qsizetype before = form->session().sampleLog().lineCount();
            QTRY_VERIFY(form->session().sampleLog().lineCount() >= before + 5);
            m_f->clock.advance(60);
            QVERIFY(form->session().runSaveStep());
        }
        simulator.terminate();
        QVERIFY(simulator.waitForFinished());
        QTRY_VERIFY(!form->session().port().isConnected());
        QVERIFY(form->session().runSaveStep());

        const QStringList kept = linesOf(form->session().sampleLog());
        QVERIFY(kept.size() >= 15);
        const QString daily = form->session().statistics().todaysFilePath();
        QCOMPARE(readFile(daily),
                 CodePage1251::encode(QStringLiteral("\r\n") + kept.join(QStringLiteral("\r\n"))));

        m_f->prompts.answers = {QMessageBox::No};
        m_f->prompts.openNames = {daily};
        form->logFiles().openLog();
        QTRY_COMPARE(m_opened->count(), 1);
        QCOMPARE(m_f->prompts.shown, (QStringList{kAskToSave, kOpenDialog}));
        QCOMPARE(linesOf(form->session().sampleLog()), QStringList{QString()} + kept);
        QVERIFY(!form->session().sampleLog().isModified());
    }

private:
    // Made anew by init() for every test and data row, so no folder, queued answer or clock
    // setting is carried over.
    std::unique_ptr<WindowFixture> m_f;
    std::unique_ptr<QSignalSpy> m_opened;
};

QTEST_MAIN(TestOpenLog)
#include "tst_openlog.moc"
