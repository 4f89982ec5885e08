// Makes the README's pictures: the real main window, fed by whatever port its settings file
// names, and the windows its menus open, each saved as a PNG once it has something to show.
// scripts/screenshots.sh runs it under Xvfb with the simulator.
//
// Usage: incubator-screenshots SETTINGS-FILE DATA-FOLDER OUT-FOLDER

#include "base/IniFile.h"
#include "base/SystemClock.h"
#include "intake/ReadingPanel.h"
#include "overview/OverviewChart.h"
#include "overview/OverviewWindow.h"
#include "samples/SampleLog.h"
#include "shell/DayChartWindow.h"
#include "shell/DialogPrompts.h"
#include "shell/MainWindow.h"
#include "shell/ShellContext.h"
#include "translations/InterfaceLanguage.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>

#include <functional>

namespace {

void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void pause(int ms)
{
    waitUntil([] { return false; }, ms);
}

/// The program's own dialogs, except that a window shown modally is photographed and closed.
class PhotographingPrompts final : public DialogPrompts {
public:
    QString nextName;
    QString folder;

    void showModal(QDialog& dialog) override
    {
        dialog.show();
        pause(1500);
        save(dialog, nextName);
        dialog.close();
    }

    void save(QWidget& window, const QString& name) const
    {
        const QString path = folder + u'/' + name;
        if (!window.grab().save(path))
            QTextStream(stderr) << "cannot write " << path << u'\n';
        else
            QTextStream(stdout) << path << u'\n';
    }
};

void trigger(MainWindow& window, const char* action)
{
    if (auto* item = window.findChild<QAction*>(QString::fromLatin1(action)))
        item->trigger();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        QTextStream(stderr) << "usage: incubator-screenshots SETTINGS-FILE DATA-FOLDER "
                               "OUT-FOLDER\n";
        return 2;
    }
    // In the settings file's language, as the monitor would show them.
    const InterfaceLanguage language(InterfaceLanguage::load(IniFile(arguments.at(1))));

    SystemClock clock;
    PhotographingPrompts prompts;
    prompts.folder = arguments.at(3);
    MainWindow window({arguments.at(1), arguments.at(2), clock, prompts});
    window.showAsStarted();

    // Enough samples for a chart, and the alarm's panel in its red phase.
    waitUntil([&] { return window.session().sampleLog().lineCount() >= 150; }, 120'000);
    auto* panel = window.findChild<ReadingPanel*>(QStringLiteral("Panel3"));
    waitUntil([&] { return panel && panel->hasAlarmColour(); }, 10'000);
    prompts.save(window, QStringLiteral("main-window.png"));

    prompts.nextName = QStringLiteral("analysis.png");
    trigger(window, "N16");
    prompts.nextName = QStringLiteral("settings.png");
    trigger(window, "NSettings");
    prompts.nextName = QStringLiteral("about.png");
    trigger(window, "NAbout");

    trigger(window, "NOverview");
    auto* overview = window.findChild<OverviewWindow*>();
    waitUntil([&] { return overview && overview->overview(); }, 60'000);
    pause(1000);
    if (overview) {
        overview->resize(1100, 700);
        pause(500);
        prompts.save(*overview, QStringLiteral("overview.png"));

        // A day double-clicked: its file in a chart of its own at the time clicked, 13:44 of
        // the sixth day, the power cut's.
        auto* chart = overview->findChild<OverviewChart*>();
        const qint64 clicked = 5 * 86400 + 13 * 3600 + 44 * 60;
        QTest::mouseDClick(chart, Qt::LeftButton, {},
                           QPoint(chart->xOf(clicked), chart->height() / 3));
        auto* day = overview->findChild<DayChartWindow*>();
        if (day) {
            QSignalSpy shown(day, &DayChartWindow::dayShown);
            waitUntil([&] { return !shown.isEmpty(); }, 30'000);
            pause(1000);
            prompts.save(*day, QStringLiteral("day-chart.png"));
        }
    }

    window.terminateQuietly();
    return 0;
}
