// The windows translated so far, with [Interface] Language=en: no Russian letter in any text
// they show.

#include "alarms/NotifySettingsBox.h"
#include "analysis/AnalysisWindow.h"
#include "analysis/ReportSelector.h"
#include "base/IniFile.h"
#include "chart/ChartPanel.h"
#include "intake/ComSetupDialog.h"
#include "intake/Outputs.h"
#include "intake/ReadingPanel.h"
#include "mqtt/MqttSettingsBox.h"
#include "samples/SampleLog.h"
#include "samples/SampleLogView.h"
#include "shell/AboutBox.h"
#include "shell/DayChartWindow.h"
#include "shell/LogFileCommands.h"
#include "shell/NoticeLine.h"
#include "shell/PortControls.h"
#include "shell/SettingsDialog.h"
#include "shell/TrayIcon.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VisibleTexts.h"
#include "tests/support/WindowFixture.h"
#include "translations/InterfaceLanguage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Outputs 2 and 5 on, T1 37,5, T2 36,8, T3 29,6: humidity 54.
const QByteArray kPacket("\x12\x58\x02\x4D\x02\xDA\x01\xDC", 8);

// The outputs field has eight characters, the output's digit where it is on and an underscore
// where it is off, as in "_2__5___". Both arguments go into one arg() call, which fills the two
// places in a single pass. The date is fixed, so rows differ in outputs and time alone.
QString sample(const char* outs, const char* time)
{
    return QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=%1  21.12.24 %2")
        .arg(QLatin1String(outs), QLatin1String(time));
}

// What a case does to the fixture before the window starts, and to the window after.
using Prepare = std::function<void(WindowFixture&)>;
using Drive = std::function<void(WindowFixture&, MainWindow&)>;

// Everything the window told while a case ran, as "title|text" where there is a title: its
// balloons, the notices of its status line, its message and the prompts shown.
class Told {
public:
    // The spy hears balloons from here on. One shown while the window was being built has to be
    // found among the notices instead.
    explicit Told(MainWindow& window)
        : m_window(window)
        , m_balloons(&window.trayIcon(), &TrayIcon::balloonShown)
    {}

    // Reads the current state at each call and keeps nothing, so a caller can repeat it until a
    // late message has come in.
    QStringList texts(const ScriptedPrompts& prompts) const
    {
        QStringList told = prompts.shown;
        for (const QList<QVariant>& balloon : m_balloons)
            told.append(balloon.at(0).toString() + u'|' + balloon.at(1).toString());
        // The notice line holds what came before the spy was attached, such as the report of a
        // journal recovered at start.
        told += m_window.findChild<NoticeLine*>(QStringLiteral("Notice"))->notices();
        told.append(m_window.statusBar()->currentMessage());
        return told;
    }

private:
    // Held by reference: the window has to outlive this object. The test declares the window
    // first, so it is destroyed last.
    MainWindow& m_window;
    QSignalSpy m_balloons;
};

// The settings file made a folder: every write of it fails.
void blockSettings(WindowFixture& f)
{
    // The file has to go first, since mkpath cannot make a folder where a plain file of that name
    // stands. If there is no file yet, the refused removal does no harm.
    QFile::remove(f.settingsPath());
    QDir().mkpath(f.settingsPath());
}

} // namespace

// Lets the two function types pass through QTest's data columns and QFETCH. The macro specialises
// a template of the global namespace, so it stands outside the unnamed one and ahead of the class
// that uses the columns.
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Drive)

using namespace Qt::StringLiterals;

// The slots share one language object, made in initTestCase and held until the test object goes.
// Widgets built by a slot therefore come up in English without any setup of their own. QTest calls
// a slot ending in _data before the test of the same name, to fill its rows.
class TestEnglish : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once before the other slots, and skips them all if a check here fails. A
    // missing folder or an unread language is thus told once and not by each window in turn.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("incubator.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Interface]\r\nLanguage=en\r\n");
        // Closed before it is read: the written bytes may still be in QFile's buffer until then.
        file.close();
        // Checks the code read from the file before the language object is built from it.
        // Otherwise a settings fault would look like a lack of translations.
        QCOMPARE(InterfaceLanguage::load(IniFile(path)), QStringLiteral("en"));
        m_language = std::make_unique<InterfaceLanguage>(InterfaceLanguage::load(IniFile(path)));
    }

    // Each row pairs the content of a settings file with the code that load has to answer.
    // Whatever is not on offer, whether missing, empty or unknown, ends as "ru".
    void onlyAnOfferedLanguageIsTaken_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("language");
        QTest::newRow("no section") << QByteArray() << u"ru"_qs;
        QTest::newRow("Russian") << QByteArray("[Interface]\r\nLanguage=ru\r\n") << u"ru"_qs;
        // Both the section's name and the value differ in case from the usual spelling. The answer
        // is the offered code "en", not the "EN" that was typed.
        QTest::newRow("English in capitals")
            << QByteArray("[interface]\r\nLanguage=EN\r\n") << u"en"_qs;
        QTest::newRow("not built in") << QByteArray("[Interface]\r\nLanguage=de\r\n") << u"ru"_qs;
        QTest::newRow("empty") << QByteArray("[Interface]\r\nLanguage=\r\n") << u"ru"_qs;
    }

    // Works on load alone and leaves the language set up in initTestCase as it is, so the slots
    // after it still see English.
    void onlyAnOfferedLanguageIsTaken()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, language);
        const QString path = m_dir.filePath(QStringLiteral("load.ini"));
        QFile file(path);
        // The rows share one file name, so what the row before wrote has to be cut away. This
        // matters for the row whose content is empty.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(settings);
        file.close();
        QCOMPARE(InterfaceLanguage::load(IniFile(path)), language);
    }

    // The order is checked too, with Russian first. A language's name is given in that language,
    // so "Русский" stays Cyrillic under English, and the settings dialog tests below have to allow
    // for it.
    void theLanguagesAreOfferedInTheirOwnNames()
    {
        QCOMPARE(InterfaceLanguage::available(), (QStringList{u"ru"_qs, u"en"_qs}));
        QCOMPARE(InterfaceLanguage::nativeName(u"ru"_qs), QStringLiteral("Русский"));
        QCOMPARE(InterfaceLanguage::nativeName(u"en"_qs), QStringLiteral("English"));
    }

    // Gathers the texts of several parts into one list and checks them together. The later
    // contains() checks name one text from each of three places.
    void theMainWindowsMenusAndChartAreEnglish()
    {
        WindowFixture f;
        const auto window = f.startWindow();
        QStringList texts{window->windowTitle()};
        for (const QMenu* menu : window->menuBar()->findChildren<QMenu*>())
            addMenuTexts(menu, texts);
        // The tray's menu does not hang under the menu bar, so the loop above misses it and it is
        // fetched by its object name.
        const QMenu* tray = window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QVERIFY(tray);
        addMenuTexts(tray, texts);
        texts += visibleTexts(window->findChild<ChartPanel*>());
        for (const ReadingPanel* panel : window->findChildren<ReadingPanel*>())
            texts.append(panel->toolTip());
        QCOMPARE(russian(texts), QStringList());
        // An empty list would also hold no Russian letter. These three checks prove that the menus
        // and the chart really gave their texts.
        QVERIFY(texts.contains(QStringLiteral("Incubation overview")));
        QVERIFY(texts.contains(QStringLiteral("Tray turning")));
        QVERIFY(texts.contains(QStringLiteral("Background")));

        // "Outputs" under "Analysis": the eight outputs in a message.
        window->findChild<QAction*>(QStringLiteral("NHelp"))->trigger();
        // The help comes through the scripted prompts, so it is read from their record and no
        // message box waits for a click.
        QCOMPARE(f.prompts.shown.size(), 1);
        QCOMPARE(russian(f.prompts.shown), QStringList());
        QVERIFY(f.prompts.shown.first().contains(QStringLiteral("2 - Heating")));
    }

    void theAboutBoxIsEnglish()
    {
        // The function passed in stands for opening a link: it answers true and opens nothing.
        AboutBox box(QStringLiteral("https://example.org"), [](const QUrl&) { return true; });
        // Called before the texts are gathered, so that what the box says about its folders is
        // among those checked.
        box.showFolders(QStringLiteral("/tmp/incubator.ini"), QStringLiteral("/tmp"));
        QCOMPARE(russian(visibleTexts(&box)), QStringList());
    }

    void theAnalysisWindowShowsEachReportInEnglish_data()
    {
        QTest::addColumn<Report>("report");
        // One row for each report in Reports::all, so a report added there is tested without a
        // change here.
        for (Report report : Reports::all)
            QTest::newRow(qPrintable(Reports::columns(report).word)) << report;
    }

    void theAnalysisWindowShowsEachReportInEnglish()
    {
        QFETCH(Report, report);
        // Every output on, then output 6 alone, then none: every event word of every report.
        SampleLog log;
        // The first line has all outputs off, so that the second shows them switching on. From the
        // second to the third everything but output 6 goes off, and from the third to the fourth
        // output 6 follows.
        log.appendLine(sample("________", "9:05:06"));
        log.appendLine(sample("12345678", "9:05:07"));
        log.appendLine(sample("_____6__", "9:05:08"));
        log.appendLine(sample("________", "9:05:09"));
        ReportSelector selector;
        // The report is chosen before the window is built over the log.
        selector.select(report);
        ScriptedPrompts prompts;
        AnalysisWindow form(log, selector, m_dir.filePath(QStringLiteral("analysis.ini")), prompts);
        QStringList texts = visibleTexts(&form);
        auto* view = form.findChild<SampleLogView*>(QStringLiteral("Memo1"));
        QVERIFY(view);
        // The report's lines are taken through the view's selection, as one string with a line
        // feed between them.
        view->selectAll();
        const QStringList lines = view->selectedText().split(u'\n');
        // A heading, a switching on and a switching off make three lines at least. With fewer,
        // some event word would have gone unchecked.
        QVERIFY(lines.size() >= 3);
        QCOMPARE(russian(texts + lines), QStringList());
        // The log ends with all outputs off, so the last event of each report has to be a
        // switching off.
        QVERIFY(lines.last().contains(QStringLiteral("    _Off")));
    }

    void thePortSetupIsEnglish()
    {
        // A device the user may not open: the dialog says why, beside the port.
        const QString device = m_dir.filePath(QStringLiteral("ttyLocked"));
        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Read and write for the owner alone, with nothing for the group or others. Whoever is not
        // the owner is shut out.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        ComPortSettings settings;
        settings.port = device;
        // Access is judged for the user handed in, here with an empty list of groups, and not for
        // the process running the test. That process made the file and could open it.
        ComSetupDialog dialog(settings, nullptr, PortUser{54321, {}});
        const QLabel* access = dialog.findChild<QLabel*>(QStringLiteral("portAccess"));
        QVERIFY(access);
        QVERIFY(access->text().startsWith(QStringLiteral("no access: ")));
        QCOMPARE(russian(visibleTexts(&dialog)), QStringList());
    }

    void theLanguageChoiceIsEnglish()
    {
        ScriptedPrompts prompts;
        // The dialog gets empty settings and callbacks that do nothing, since its texts alone are
        // of interest.
        SettingsDialog dialog(
            {}, prompts, [](const QString&) {}, [](const DialogSettings&) { return Result(); });
        const QGroupBox* group = dialog.findChild<QGroupBox*>(QStringLiteral("GroupLanguage"));
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("Language"));
        // The one Russian text allowed is the language's own name. Comparing with the exact list
        // also fails if that name were translated or left out.
        QCOMPARE(russian(visibleTexts(group)), QStringList{QStringLiteral("Русский")});
    }

    void theWindowsControlsAndStatusLineAreEnglish()
    {
        WindowFixture f;
        const auto window = f.startWindow();
        // Gathered while the port is open and again after it is closed. The second pass adds the
        // texts that depend on that state, and the caret's line.
        QStringList texts = visibleTexts(window.get());
        // The port opened at start.
        auto* toggle = window->findChild<QToolButton*>(QStringLiteral("SpBtnOpenCom"));
        QCOMPARE(toggle->text(), QStringLiteral("Stop"));
        window->portControls().toggleConnection();
        QCOMPARE(toggle->text(), QStringLiteral("Start"));
        auto* view = window->findChild<SampleLogView*>(QStringLiteral("Memo1"));
        Q_EMIT view->caretLineClicked(2);
        texts += visibleTexts(window.get());
        // Joined into one string, so that a failure prints the offending texts and not just their
        // number.
        QCOMPARE(russian(texts).join(u'\n'), QString());
        for (const char* text : {"T1 Alarm", "T2 Alarm", "Humidity", "High", "Low", "Line 3"})
            QVERIFY2(texts.contains(QLatin1String(text)), text);
    }

    // Each row is a small script: extra settings sections, a step before the window starts, a step
    // on the running window, and pieces that have to turn up in what was told. A balloon or prompt
    // reads "title|text", while a notice joins title and text without the bar. The pieces
    // therefore also fix the way a message is told.
    void everyBalloonNoticeAndMessageIsEnglish_data()
    {
        QTest::addColumn<QByteArray>("sections");
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<Drive>("drive");
        // Pieces of what is to be told.
        QTest::addColumn<QStringList>("pieces");
        const Prepare nothing = [](WindowFixture&) {};
        // Shared by the rows about leaving a changed log: a line is added and the log is marked
        // modified, which brings up the question about saving.
        const auto modified = [](MainWindow& w) {
            w.session().sampleLog().appendLine(sample("_2__5___", "9:05:07"));
            w.session().sampleLog().setModified(true);
        };

        // Balloons and notices.
        QTest::newRow("bad checksum")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow&) {
                   QByteArray bad = kPacket;
                   // The last byte, DC, is the XOR of the seven before it. DD differs from it in
                   // one bit, so the packet has its full length and fails on the checksum.
                   bad[7] = char(0xDD);
                   QVERIFY(f.pty.write(bad));
               })
            << QStringList{u"Data error!|The checksum does not match."_s};
        QTest::newRow("port refused")
            << QByteArray() << nothing << Drive([](WindowFixture&, MainWindow& w) {
                   ComPortSettings moved = w.session().port().settings();
                   // The settings of the open port are copied and only the name is changed, so the
                   // refusal can come from nothing but the missing device.
                   moved.port = u"/dev/nonexistent-port"_s;
                   w.session().applyPortSettings(moved);
               })
            << QStringList{u"Warning!|Cannot open the port: /dev/nonexistent-port"_s};
        QTest::newRow("port lost")
            << QByteArray() << nothing
            << Drive([](WindowFixture& f, MainWindow&) { f.pty.closeMaster(); })
            << QStringList{u"Warning!|Lost the connection to the port: "_s};
        QTest::newRow("port back")
            << QByteArray() << nothing << Drive([](WindowFixture&, MainWindow& w) {
                   // The signal is sent directly, which spares the row a real loss and return of a
                   // device.
                   Q_EMIT w.session().portBack(u"/dev/ttyUSB0"_s);
               })
            << QStringList{u"Incubator monitor|The connection to the port is back: /dev/ttyUSB0"_s};
        QTest::newRow("no data") << QByteArray() << nothing
                                 << Drive([](WindowFixture&, MainWindow& w) {
                                        Q_EMIT w.session().noDataWarned(false, u"COM9"_s);
                                    })
                                 << QStringList{u"Warning!|"_s};
        // The limit is in tenths of a degree: 375 is 37,5, exactly the packet's T1. A reading
        // equal to the limit already raises the alarm.
        QTest::newRow("alarm") << QByteArray("[Alarm]\r\nT1_HI=375\r\n") << nothing
                               << Drive([](WindowFixture& f, MainWindow&) {
                                      QVERIFY(f.pty.write(kPacket));
                                  })
                               << QStringList{u"Temperature T1|Out of range!"_s};
        QTest::newRow("daily saves refused, then taken again")
            << QByteArray("[LogFile]\r\nTime=1\r\n") << nothing
            << Drive([](WindowFixture& f, MainWindow& w) {
                   // A plain file takes the place of the log folder, so that the folder can be
                   // neither made nor written into. Its removal below lets the third save through.
                   const QString blocker = f.dir.filePath(u"log"_s);
                   QVERIFY(QDir(blocker).removeRecursively());
                   writeFile(blocker, QByteArray());
                   w.findChild<QPushButton*>(u"Button1"_s)->click();
                   QVERIFY(!w.session().runSaveStep());
                   // Ten minutes on the fixture's clock, which counts in seconds. The test does
                   // not wait for them.
                   f.clock.advance(600);
                   QVERIFY(!w.session().runSaveStep());
                   QVERIFY(QFile::remove(blocker));
                   QVERIFY(w.session().runSaveStep());
               })
            << QStringList{u"Warning!|The statistics are not being saved: "_s,
                           u"Incubator monitor|The statistics are being saved again; lines "
                           "written late: 1"_s};
        QTest::newRow("journal recovered, some of it set aside")
            << QByteArray() << Prepare([](WindowFixture& f) {
                   // A line of NULs, and a last line cut short.
                   static constexpr char kTail[] = "\r\nT1=\0\0\0\r\nT1=37,5  T2=36,8";
                   // The folder and the journal have to be there before the window starts, for the
                   // recovery happens at start. The drive step of this row is therefore empty.
                   QVERIFY(QDir(f.dir.path()).mkdir(u"log"_s));
                   writeFile(f.dir.filePath(u"log/pending.journal"_s),
                             "#save ../../etc/x.txt 0\r\n" +
                                 sample("_2__5___", "9:05:07").toLatin1() +
                                 QByteArray(kTail, sizeof kTail - 1));
               })
            << Drive([](WindowFixture&, MainWindow&) {})
            << QStringList{u"Incubator monitor: Records recovered after a crash: 1\nJournal lines "
                           "not recovered, as they look like no record: 2; they are set aside in "
                           "the file "_s,
                           u"\nThe journal's cut-off last record was dropped"_s};
        QTest::newRow("unsaved log told") << QByteArray() << Prepare([](WindowFixture& f) {
            // An earlier window over the same folder gets one line and is shut down quietly, then
            // destroyed at the end of this step. The window of the test starts afterwards and
            // tells where that line went.
            MainWindow last(f.context());
            last.session().sampleLog().appendLine(sample("_2__5___", "9:05:07"));
            last.terminateQuietly();
        }) << Drive([](WindowFixture&, MainWindow&) {
        }) << QStringList{u"Incubator monitor: The unsaved log was written to the file "_s};
        QTest::newRow("settings refused at the session's end")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow& w) {
                   blockSettings(f);
                   // At the session's end the refusal comes as a balloon. The row about an
                   // ordinary exit further down expects a message for the same failure.
                   w.saveForSessionEnd();
               })
            << QStringList{u"Warning!|Unable to write to "_s};
        QTest::newRow("CSV export counted")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow& w) {
                   w.session().sampleLog().appendLine(sample("_2__5___", "9:05:07"));
                   // The scripted answer to the file dialog. It has to be set before the export
                   // asks for a name.
                   f.prompts.saveNames = {f.dir.filePath(u"export.csv"_s)};
                   w.logFiles().exportCsv();
               })
            << QStringList{u"Records written to the CSV: 1, lines left out: 0"_s};

        // Questions and message boxes.
        QTest::newRow("exit question")
            << QByteArray() << nothing << Drive([modified](WindowFixture& f, MainWindow& w) {
                   modified(w);
                   // Cancel keeps the window open, so confirmClose answers false, and the question
                   // itself stays in the prompts' record.
                   f.prompts.answers = {QMessageBox::Cancel};
                   QVERIFY(!w.confirmClose());
               })
            << QStringList{u"Exit|Save the statistics?"_s};
        QTest::newRow("open question")
            << QByteArray() << nothing << Drive([modified](WindowFixture& f, MainWindow& w) {
                   modified(w);
                   f.prompts.answers = {QMessageBox::Cancel};
                   w.logFiles().openLog();
               })
            << QStringList{u"Opening a file|Save the statistics?"_s};
        QTest::newRow("same name")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow& w) {
                   const QString path = f.dir.filePath(u"saved.txt"_s);
                   // The file has to exist beforehand, otherwise saving under its name would raise
                   // no question.
                   writeFile(path, "old");
                   f.prompts.saveNames = {path};
                   f.prompts.answers = {QMessageBox::No};
                   w.logFiles().saveAs();
               })
            << QStringList{u"Same name|A file of this name exists. Replace it?"_s};
        QTest::newRow("save refused")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow& w) {
                   // The folder "missing" is not made, so the file cannot be created and the save
                   // has to answer Failed.
                   f.prompts.saveNames = {f.dir.filePath(u"missing/saved.txt"_s)};
                   QCOMPARE(w.logFiles().saveAs(), LogFileCommands::SaveAsOutcome::Failed);
               })
            << QStringList{u"Incubator monitor|"_s};
        QTest::newRow("CSV export refused")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow& w) {
                   f.prompts.saveNames = {f.dir.filePath(u"missing/export.csv"_s)};
                   w.logFiles().exportCsv();
               })
            << QStringList{u"Incubator monitor|"_s};
        const struct {
            const char* row;
            const char* file;
            const char* reason;
        } unopenable[] = {
            {"open: no such file", "missing.txt", "there is no such file"},
            {"open: a folder", "folder", "it is a folder"},
            {"open: a device", "/dev/zero", "it is not a plain file but a device or a pipe"},
        };
        for (const auto& open : unopenable)
            QTest::newRow(open.row)
                << QByteArray() << nothing
                << Drive([file = QString::fromLatin1(open.file)](WindowFixture& f, MainWindow& w) {
                       // Made for all three rows, though just one of them opens it. An absolute
                       // name such as the device's is used as it stands, the others are looked up
                       // in the fixture's folder.
                       QVERIFY(QDir(f.dir.path()).mkdir(u"folder"_s));
                       w.logFiles().openFile(QFileInfo(file).isAbsolute() ? file
                                                                          : f.dir.filePath(file));
                   })
                << QStringList{u"Incubator monitor|Cannot open the file "_s,
                               QLatin1String(open.reason)};
        QTest::newRow("limit refused")
            << QByteArray() << nothing << Drive([](WindowFixture&, MainWindow& w) {
                   w.show();
                   QApplication::setActiveWindow(&w);
                   // Key presses reach the edit only in an active window with the focus on it, so
                   // both are waited for before typing.
                   QVERIFY(QTest::qWaitForWindowActive(&w));
                   auto* edit = w.findChild<QLineEdit*>(u"EditT2L"_s);
                   edit->setFocus();
                   QTRY_VERIFY(edit->hasFocus());
                   edit->selectAll();
                   // 50,1 is just above the highest value the edit takes, 50,0. Return then hands
                   // the text over for checking.
                   QTest::keyClicks(edit, u"50,1"_s);
                   QTest::keyClick(edit, Qt::Key_Return);
               })
            << QStringList{u"Incubator monitor|"_s};
        QTest::newRow("font not stored")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow& w) {
                   blockSettings(f);
                   // The inner list holds the fonts tried with Apply, here none, and the font
                   // after it is the one confirmed with OK.
                   f.prompts.fontsWithApply = {{{}, QFont(u"Sans"_s, 10)}};
                   w.findChild<QAction*>(u"NFont"_s)->trigger();
               })
            << QStringList{u"Incubator monitor|Unable to write to "_s};
        QTest::newRow("settings not stored")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow& w) {
                   blockSettings(f);
                   // Runs while the dialog is open and presses its button, as the modal call would
                   // otherwise have nobody to end it.
                   f.prompts.whileModal = [](QDialog& dialog) {
                       dialog.findChild<QPushButton*>(u"BtnYes"_s)->click();
                   };
                   w.findChild<QAction*>(u"NSettings"_s)->trigger();
               })
            << QStringList{u"Settings|"_s};
        QTest::newRow("settings not stored at exit")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow& w) {
                   blockSettings(f);
                   w.storeAtClose();
               })
            << QStringList{u"Incubator monitor|Unable to write to "_s};
        QTest::newRow("day not readable")
            << QByteArray() << nothing << Drive([](WindowFixture& f, MainWindow& w) {
                   // The main window is the parent and owns the new one, so no pointer is kept.
                   // The day's file does not exist, and the message names it in its title.
                   new DayChartWindow(f.dir.filePath(u"log/2024-12-20.txt"_s), QDateTime(),
                                      f.settingsPath(), f.prompts, &w);
               })
            << QStringList{u"2024-12-20.txt — Incubator monitor|Cannot open the file "_s};
    }

    // Runs one row in a fixed order: prepare, start, listen, drive, wait. The first check waits
    // for the expected pieces; the second looks at the whole of what was told. That also covers
    // rows whose piece is a title alone.
    void everyBalloonNoticeAndMessageIsEnglish()
    {
        QFETCH(QByteArray, sections);
        QFETCH(Prepare, prepare);
        QFETCH(Drive, drive);
        QFETCH(QStringList, pieces);
        WindowFixture f;
        prepare(f);
        // A QVERIFY inside a step leaves only that step's function. Without this look at the
        // result the test would go on after a failed preparation.
        if (QTest::currentTestFailed())
            return;
        const auto window = f.startWindow({}, sections);
        QVERIFY(window);
        // After the start, as it needs the window, and before the drive step, so that the balloons
        // of that step are counted.
        const Told told(*window);
        drive(f, *window);
        if (QTest::currentTestFailed())
            return;
        const auto everyPieceTold = [&] {
            // Gathered anew at each try: some messages arrive later, through the event loop that
            // the waiting below keeps running.
            const QString texts = told.texts(f.prompts).join(u'\n');
            return std::all_of(pieces.cbegin(), pieces.cend(),
                               [&](const QString& piece) { return texts.contains(piece); });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(everyPieceTold(), qPrintable(told.texts(f.prompts).join(u'\n')),
                                  3000);
        // Checked after the wait, when the messages looked for are in.
        QCOMPARE(russian(told.texts(f.prompts)).join(u'\n'), QString());
    }

    void theSettingsDialogIsEnglishInEveryGroup()
    {
        WindowFixture f;
        // The user's names, a file's and the incubator's, are values in whatever language.
        const auto window =
            f.startWindow({}, "[Alarm]\r\nSound=alarm.wav\r\n[Incubator]\r\nName=Hatchery\r\n");
        QStringList texts;
        QStringList groups;
        // The dialog's texts are taken while it is open, for trigger() returns only after it has
        // closed.
        f.prompts.whileModal = [&](QDialog& dialog) {
            texts = visibleTexts(&dialog);
            for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
                groups.append(group->title());
        };
        window->findChild<QAction*>(QStringLiteral("NSettings"))->trigger();
        QCOMPARE(f.prompts.shown, QStringList{u"modal|FormSettings"_s});
        QCOMPARE(groups, (QStringList{u"Allow the alarm from"_s, u"Alarm sound"_s,
                                      u"Phone notifications"_s, u"Language"_s, u"MQTT"_s}));
        // What the checks show while they wait for their answers.
        NotifySettingsBox phone(window->session().notifier(), [](const NotifySettings&) {});
        phone.setSettings(window->session().notifier().settings());
        phone.sendTest();
        MqttSettingsBox broker(window->session().publisher(), [](const MqttSettings&) {});
        broker.check();
        // Read at once, before the event loop can bring an answer and replace "Sending…" and
        // "Connecting…".
        texts += visibleTexts(&phone) + visibleTexts(&broker);
        QVERIFY(texts.contains(u"Sending…"_s));
        QVERIFY(texts.contains(u"Connecting…"_s));
        // Joined, the Russian texts have to be exactly this one word: the language's own name,
        // found once.
        QCOMPARE(russian(texts).join(u"|"_s), QStringLiteral("Русский"));
    }

private:
    // Holds the settings files and the locked device of these tests, and is removed with its
    // content when the test object goes.
    QTemporaryDir m_dir;
    // Made in initTestCase and not in the constructor, because it needs the settings file written
    // there.
    std::unique_ptr<InterfaceLanguage> m_language;
};

// The class is declared in a source file, so its moc output has to be included right after this
// line for the slots to be known.
QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
