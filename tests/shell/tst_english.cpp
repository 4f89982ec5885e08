// The windows translated so far, with [Interface] Language=en: no Russian letter in any text
// they show.

#include "analysis/AnalysisWindow.h"
#include "analysis/ReportSelector.h"
#include "base/IniFile.h"
#include "chart/ChartPanel.h"
#include "intake/ComSetupDialog.h"
#include "intake/Outputs.h"
#include "intake/ReadingPanel.h"
#include "samples/SampleLog.h"
#include "samples/SampleLogView.h"
#include "shell/AboutBox.h"
#include "shell/SettingsDialog.h"
#include "tests/support/WindowFixture.h"
#include "translations/InterfaceLanguage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Every text a user can see in a menu: its title and its items', submenus too.
void addMenuTexts(const QMenu* menu, QStringList& texts)
{
    texts.append(menu->title());
    for (const QAction* action : menu->actions()) {
        texts.append(action->text());
        texts.append(action->toolTip());
        if (action->menu())
            addMenuTexts(action->menu(), texts);
    }
}

// The texts of the widget and of everything in it: captions, labels, hints, list items and
// menus.
QStringList visibleTexts(const QWidget* root)
{
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>())
        widgets.append(child);
    QStringList texts;
    for (const QWidget* widget : std::as_const(widgets)) {
        texts.append(widget->windowTitle());
        texts.append(widget->toolTip());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts.append(label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts.append(button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts.append(group->title());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            texts.append(edit->text());
        if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i)
                texts.append(box->itemText(i));
        }
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            addMenuTexts(menu, texts);
    }
    return texts;
}

// The texts that hold a Russian letter.
QStringList russian(const QStringList& texts)
{
    static const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    QStringList found;
    for (const QString& text : texts) {
        if (text.contains(kCyrillic))
            found.append(text);
    }
    return found;
}

QString sample(const char* outs, const char* time)
{
    return QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=%1  21.12.24 %2")
        .arg(QLatin1String(outs), QLatin1String(time));
}

} // namespace

class TestEnglish : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("incubator.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Interface]\r\nLanguage=en\r\n");
        file.close();
        QCOMPARE(InterfaceLanguage::load(IniFile(path)), QStringLiteral("en"));
        m_language = std::make_unique<InterfaceLanguage>(InterfaceLanguage::load(IniFile(path)));
    }

    void onlyAnOfferedLanguageIsTaken_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("language");
        QTest::newRow("no section") << QByteArray() << u"ru"_qs;
        QTest::newRow("Russian") << QByteArray("[Interface]\r\nLanguage=ru\r\n") << u"ru"_qs;
        QTest::newRow("English in capitals")
            << QByteArray("[interface]\r\nLanguage=EN\r\n") << u"en"_qs;
        QTest::newRow("not built in") << QByteArray("[Interface]\r\nLanguage=de\r\n") << u"ru"_qs;
        QTest::newRow("empty") << QByteArray("[Interface]\r\nLanguage=\r\n") << u"ru"_qs;
    }

    void onlyAnOfferedLanguageIsTaken()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, language);
        const QString path = m_dir.filePath(QStringLiteral("load.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(settings);
        file.close();
        QCOMPARE(InterfaceLanguage::load(IniFile(path)), language);
    }

    void theLanguagesAreOfferedInTheirOwnNames()
    {
        QCOMPARE(InterfaceLanguage::available(), (QStringList{u"ru"_qs, u"en"_qs}));
        QCOMPARE(InterfaceLanguage::nativeName(u"ru"_qs), QStringLiteral("Русский"));
        QCOMPARE(InterfaceLanguage::nativeName(u"en"_qs), QStringLiteral("English"));
    }

    void theMainWindowsMenusAndChartAreEnglish()
    {
        WindowFixture f;
        const auto window = f.startWindow();
        QStringList texts{window->windowTitle()};
        for (const QMenu* menu : window->menuBar()->findChildren<QMenu*>())
            addMenuTexts(menu, texts);
        const QMenu* tray = window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QVERIFY(tray);
        addMenuTexts(tray, texts);
        texts += visibleTexts(window->findChild<ChartPanel*>());
        for (const ReadingPanel* panel : window->findChildren<ReadingPanel*>())
            texts.append(panel->toolTip());
        QCOMPARE(russian(texts), QStringList());
        QVERIFY(texts.contains(QStringLiteral("Incubation overview")));
        QVERIFY(texts.contains(QStringLiteral("Tray turning")));
        QVERIFY(texts.contains(QStringLiteral("Background")));

        // "Outputs" under "Analysis": the eight outputs in a message.
        window->findChild<QAction*>(QStringLiteral("NHelp"))->trigger();
        QCOMPARE(f.prompts.shown.size(), 1);
        QCOMPARE(russian(f.prompts.shown), QStringList());
        QVERIFY(f.prompts.shown.first().contains(QStringLiteral("2 - Heating")));
    }

    void theAboutBoxIsEnglish()
    {
        AboutBox box(QStringLiteral("https://example.org"), [](const QUrl&) { return true; });
        box.showFolders(QStringLiteral("/tmp/incubator.ini"), QStringLiteral("/tmp"));
        QCOMPARE(russian(visibleTexts(&box)), QStringList());
    }

    void theAnalysisWindowShowsEachReportInEnglish_data()
    {
        QTest::addColumn<Report>("report");
        for (Report report : Reports::all)
            QTest::newRow(qPrintable(Reports::columns(report).word)) << report;
    }

    void theAnalysisWindowShowsEachReportInEnglish()
    {
        QFETCH(Report, report);
        // Every output on, then output 6 alone, then none: every event word of every report.
        SampleLog log;
        log.appendLine(sample("________", "9:05:06"));
        log.appendLine(sample("12345678", "9:05:07"));
        log.appendLine(sample("_____6__", "9:05:08"));
        log.appendLine(sample("________", "9:05:09"));
        ReportSelector selector;
        selector.select(report);
        ScriptedPrompts prompts;
        AnalysisWindow form(log, selector, m_dir.filePath(QStringLiteral("analysis.ini")), prompts);
        QStringList texts = visibleTexts(&form);
        auto* view = form.findChild<SampleLogView*>(QStringLiteral("Memo1"));
        QVERIFY(view);
        view->selectAll();
        const QStringList lines = view->selectedText().split(u'\n');
        QVERIFY(lines.size() >= 3);
        QCOMPARE(russian(texts + lines), QStringList());
        QVERIFY(lines.last().contains(QStringLiteral("    _Off")));
    }

    void thePortSetupIsEnglish()
    {
        // A device the user may not open: the dialog says why, beside the port.
        const QString device = m_dir.filePath(QStringLiteral("ttyLocked"));
        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        ComPortSettings settings;
        settings.port = device;
        ComSetupDialog dialog(settings, nullptr, PortUser{54321, {}});
        const QLabel* access = dialog.findChild<QLabel*>(QStringLiteral("portAccess"));
        QVERIFY(access);
        QVERIFY(access->text().startsWith(QStringLiteral("no access: ")));
        QCOMPARE(russian(visibleTexts(&dialog)), QStringList());
    }

    void theLanguageChoiceIsEnglish()
    {
        ScriptedPrompts prompts;
        SettingsDialog dialog(
            {}, prompts, [](const QString&) {}, [](const DialogSettings&) { return Result(); });
        const QGroupBox* group = dialog.findChild<QGroupBox*>(QStringLiteral("GroupLanguage"));
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("Language"));
        QCOMPARE(russian(visibleTexts(group)), QStringList{QStringLiteral("Русский")});
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<InterfaceLanguage> m_language;
};

QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
