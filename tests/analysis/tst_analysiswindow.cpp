/*
 * Drives an AnalysisWindow through its menu actions and checks what its text area, menus,
 * clipboard, status bar and settings file then hold. Before every test init() provides a fresh
 * folder, empty prompts, no selected report and a log of four lines. open() selects a report first
 * and then builds the window, since the window shows the selected report as soon as it exists.
 * Tests run actions by object name and read the text back with shownText(). Log, selector and
 * prompts are shared with the window, so a test can still change them while it is open.
 */
#include "analysis/AnalysisWindow.h"
#include "analysis/ReportSelector.h"
#include "base/IniFile.h"
#include "samples/SampleLog.h"
#include "samples/SampleLogView.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one log line. The outputs field has eight places, where place n shows the digit n when
// that output is on and "_" when it is off: sample("_2_4____", "9:05:08", "100") gives HM=100 with
// outputs 2 and 4 on. The temperatures are fixed, so the heating lines expected below carry
// T1=37,5 T2=36,8.
QString sample(const char* outs, const char* time, const char* hm = "54")
{
    return QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=%1  OUT=%2  21.12.24 %3")
        .arg(QLatin1String(hm), QLatin1String(outs), QLatin1String(time));
}

// Output 2 is on at 9:05:07 and 9:05:08 and off at 9:05:09, so the log of init() gives one line
// for switching on and one for switching off, and none for the sample between.
const QString kHeatingText = QStringLiteral("- Включение вывода НАГРЕВ (2) -\n"
                                            "21.12.24  9:05:07    Включение  T1=37,5 T2=36,8\n"
                                            "21.12.24  9:05:09    _Выключение  T1=37,5 T2=36,8");
// Output 4 is on in one sample, at 9:05:08, whose HM is 100; the off line carries the 54 of its
// own sample.
const QString kHumidityText = QStringLiteral("- Влажность -\n"
                                             "21.12.24  9:05:08    Увлажнение включено  100%\n"
                                             "21.12.24  9:05:09    _Выключение  54%");

// Flattens a menu into one list, a separator as "-" and an item as name=text, so a single
// comparison covers order, object names and captions.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-")
                                           : action->objectName() + u'=' + action->text());
    return texts;
}

} // namespace

class TestAnalysisWindow : public QObject {
    Q_OBJECT

private:
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("incubator.ini")); }

    std::unique_ptr<AnalysisWindow> open(Report report)
    {
        m_selector.select(report);
        return std::make_unique<AnalysisWindow>(m_log, m_selector, settingsPath(), m_prompts);
    }

    static SampleLogView* memo(AnalysisWindow& form)
    {
        return form.findChild<SampleLogView*>(QStringLiteral("Memo1"));
    }

    /// The whole text shown, lines joined by "\n"; selects it.
    static QString shownText(AnalysisWindow& form)
    {
        memo(form)->selectAll();
        return memo(form)->selectedText();
    }

    // Looks the action up by object name, so the tests do not depend on captions; a missing action
    // is a failed check here rather than a call on a null pointer.
    static void trigger(AnalysisWindow& form, const char* item)
    {
        QAction* action = form.findChild<QAction*>(QString::fromLatin1(item));
        QVERIFY(action);
        action->trigger();
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_prompts = ScriptedPrompts();
        // A new selector has no report chosen, which nothingSelectedShowsNothing() relies on.
        m_selector = ReportSelector();
        m_log.clear();
        // The empty line comes first, and the expected texts show that it adds no event.
        m_log.appendLine(QString());
        m_log.appendLine(sample("_2______", "9:05:07", "54"));
        m_log.appendLine(sample("_2_4____", "9:05:08", "100"));
        m_log.appendLine(sample("________", "9:05:09", "54"));
    }

    void opensWithTheSelectedReport()
    {
        const auto form = open(Report::Heating);
        QCOMPARE(form->objectName(), QStringLiteral("FormLog"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Данные"));
        QCOMPARE(form->size(), QSize(543, 455));
        QCOMPARE(shownText(*form), kHeatingText);
        QVERIFY(form->findChild<QStatusBar*>(QStringLiteral("StatusBar1")));
    }

    void menusListTheReportsAndTheEditItems()
    {
        const auto form = open(Report::Heating);
        const QList<QMenu*> menus =
            form->findChild<QMenuBar*>(QStringLiteral("MainMenu1"))->findChildren<QMenu*>();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->title(), QStringLiteral("Анализ"));
        QCOMPARE(menuTexts(menus[0]),
                 QStringList({QStringLiteral("N2=Перевороты лотков"),
                              QStringLiteral("N3=Влажность"), QStringLiteral("N4=Разность T1 T2"),
                              QStringLiteral("N5=Включение нагрева"),
                              QStringLiteral("N6=Звуковой сигнал"),
                              QStringLiteral("N7=Аварийное охлаждение"),
                              QStringLiteral("N8=Аварийное реле"), QStringLiteral("-"),
                              QStringLiteral("N10=Выход")}));
        QCOMPARE(menus[1]->title(), QStringLiteral("Правка"));
        QCOMPARE(menuTexts(menus[1]),
                 QStringList({QStringLiteral("N12=Копировать все"), QStringLiteral("-"),
                              QStringLiteral("N13=Шрифт")}));
    }

    void anotherReportReplacesTheTextAndStaysSelected()
    {
        const auto form = open(Report::Heating);
        form->show();
        // Typing first makes the next check prove a replacement: had the report been appended, the
        // typed words would still be there.
        QTest::keyClicks(memo(*form), QStringLiteral("typed by the user"));
        QVERIFY(shownText(*form).contains(QStringLiteral("typed by the user")));
        trigger(*form, "N3");
        QCOMPARE(shownText(*form), kHumidityText);
        QCOMPARE(m_selector.current(), std::optional(Report::Humidity));

        // Run again over a log that has grown: the text is the new report alone.
        m_log.appendLine(sample("___4____", "9:05:10"));
        trigger(*form, "N3");
        QCOMPARE(shownText(*form),
                 kHumidityText + QStringLiteral("\n21.12.24  9:05:10    Увлажнение включено  54%"));
        // The added sample has no 2 among its outputs and heating was already off, so the heating
        // text is the same as before the log grew.
        trigger(*form, "N5");
        QCOMPARE(shownText(*form), kHeatingText);
    }

    void nothingSelectedShowsNothing()
    {
        // Built directly, because open() would select a report.
        AnalysisWindow form(m_log, m_selector, settingsPath(), m_prompts);
        QCOMPARE(shownText(form), QString());
    }

    void copyAllPutsEveryLineOnTheClipboard()
    {
        const auto form = open(Report::Humidity);
        QApplication::clipboard()->clear();
        trigger(*form, "N12");
        // The text area joins its lines with "\n", while the clipboard gets CR LF after each line,
        // the last one included: three lines, three breaks.
        QCOMPARE(QApplication::clipboard()->text(),
                 QString(kHumidityText).replace(u'\n', QStringLiteral("\r\n")) +
                     QStringLiteral("\r\n"));
        // The selection stays: the whole text.
        QCOMPARE(memo(*form)->selectedText(), kHumidityText);
    }

    void exitClosesTheWindow()
    {
        const auto form = open(Report::Heating);
        form->show();
        trigger(*form, "N10");
        QVERIFY(!form->isVisible());
    }

    void fontChosenIsStoredAtOnceAndUsedByTheNextWindow()
    {
        {
            const auto form = open(Report::Heating);
            QFont chosen(QStringLiteral("DejaVu Serif"), 14);
            // Bold and italic are set so that the checks below can show that both are dropped.
            chosen.setBold(true);
            chosen.setItalic(true);
            m_prompts.fonts = {chosen};
            trigger(*form, "N13");
            // The dialog starts with the text area's font, and takes over only name and size.
            QCOMPARE(m_prompts.shown, QStringList{QStringLiteral("font|MS Sans Serif|8")});
            const QFont font = memo(*form)->font();
            QCOMPARE(font.family(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(font.pointSize(), 14);
            QVERIFY(!font.bold());
            QVERIFY(!font.italic());

            // Written at once, while the window is still open.
            const IniFile settings(settingsPath());
            QCOMPARE(settings.readString(u"Font", u"NameLog", {}), QStringLiteral("DejaVu Serif"));
            QCOMPARE(settings.readInteger(u"Font", u"SizeLog", 0), 14);
            // Name, without Log, is a different key of the same section, and the window must leave
            // it unwritten.
            QCOMPARE(settings.readString(u"Font", u"Name", QStringLiteral("none")),
                     QStringLiteral("none"));
        }
        // The first window has gone with its scope, so this one can have the font only from the
        // settings file.
        const auto next = open(Report::Heating);
        QCOMPARE(memo(*next)->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(memo(*next)->font().pointSize(), 14);
    }

    void cancelledFontChangesNothing()
    {
        const auto form = open(Report::Heating);
        // No font is scripted, so the prompt counts as cancelled; it was still shown once, and no
        // settings file appears.
        trigger(*form, "N13");
        QCOMPARE(m_prompts.shown.size(), 1);
        QCOMPARE(memo(*form)->font().family(), QStringLiteral("MS Sans Serif"));
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void refusedFontWriteIsToldInTheStatusBar()
    {
        m_selector.select(Report::Heating);
        // The parent folder does not exist, so the font cannot be stored, yet the window opens and
        // the new size is still put to use.
        const QString unwritable = m_dir->filePath(QStringLiteral("no-such-folder/incubator.ini"));
        AnalysisWindow form(m_log, m_selector, unwritable, m_prompts);
        m_prompts.fonts = {QFont(QStringLiteral("DejaVu Serif"), 14)};
        trigger(form, "N13");
        QCOMPARE(memo(form)->font().pointSize(), 14);
        QVERIFY2(form.findChild<QStatusBar*>()->currentMessage().contains(unwritable),
                 qPrintable(form.findChild<QStatusBar*>()->currentMessage()));
    }

    void storedFontIsChecked_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::newRow("none") << QByteArray() << QStringLiteral("MS Sans Serif") << 8;
        QTest::newRow("both") << QByteArray("NameLog=Courier\r\nSizeLog=12\r\n")
                              << QStringLiteral("Courier") << 12;
        QTest::newRow("size alone")
            << QByteArray("SizeLog=10\r\n") << QStringLiteral("MS Sans Serif") << 10;
        // Family and size are checked separately: a size that is no number falls back to 8 while
        // the stored family is kept.
        QTest::newRow("size not a number")
            << QByteArray("NameLog=Courier\r\nSizeLog=big\r\n") << QStringLiteral("Courier") << 8;
        QTest::newRow("size zero")
            << QByteArray("SizeLog=0\r\n") << QStringLiteral("MS Sans Serif") << 8;
        QTest::newRow("size no one could read")
            << QByteArray("SizeLog=100000\r\n") << QStringLiteral("MS Sans Serif") << 8;
        QTest::newRow("the main log's keys are not ours")
            << QByteArray("Name=Courier\r\nSize=12\r\n") << QStringLiteral("MS Sans Serif") << 8;
    }

    void storedFontIsChecked()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The rows hold only the body of the section and the header is put in front here, so for
        // "none" the file is the header alone.
        file.write("[Font]\r\n" + settings);
        file.close();
        const auto form = open(Report::Sound);
        QCOMPARE(memo(*form)->font().family(), family);
        QCOMPARE(memo(*form)->font().pointSize(), size);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPrompts m_prompts;
    ReportSelector m_selector;
    SampleLog m_log;
};

QTEST_MAIN(TestAnalysisWindow)
#include "tst_analysiswindow.moc"
