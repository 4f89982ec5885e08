#include "base/SystemClock.h"
#include "shell/CommandLine.h"
#include "shell/DialogPrompts.h"
#include "shell/LogFileCommands.h"
#include "shell/MainWindow.h"
#include "shell/ProgramFolders.h"
#include "shell/ShellContext.h"
#include "shell/TrayIcon.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

#include <optional>

#ifdef Q_OS_UNIX
#include "shell/ShutdownSignals.h"
#endif

namespace {

// Help and version need no display: they are answered before the window system is asked for.
std::optional<int> answerWithoutWindow(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    const CommandLine commandLine = CommandLine::parse(QCoreApplication::arguments());
    QTextStream out(stdout);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        out << CommandLine::helpText(
            ProgramFolders::forExecutable(QCoreApplication::applicationFilePath()));
        return 0;
    case CommandLine::Action::ShowVersion:
        out << CommandLine::versionText();
        return 0;
    case CommandLine::Action::Run:
    case CommandLine::Action::Fail:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<int> answered = answerWithoutWindow(argc, argv))
        return *answered;

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(
        QStringLiteral("io.github.incubator_monitor.incubator_monitor"));
    // Qt has taken its own options (-platform, -style) out by now.
    const CommandLine commandLine = CommandLine::parse(QApplication::arguments());
    if (commandLine.action == CommandLine::Action::Fail) {
        QTextStream(stderr) << commandLine.error << u'\n';
        return 2;
    }
    // The tray keeps the program alive while its window is hidden; it ends by the exit sequence.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own texts ("Да", "Нет", "Отмена") in Russian, whatever the system's language.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    SystemClock clock;
    DialogPrompts prompts;
    const ProgramFolders folders =
        ProgramFolders::forExecutable(QApplication::applicationFilePath());
    const ShellContext context{folders.settingsPath, folders.dataFolder, clock, prompts};
    MainWindow form(context);

    // Ended by the system, nobody is there to answer a question; save and store all the same.
#ifdef Q_OS_UNIX
    ShutdownSignals shutdown;
    QObject::connect(&shutdown, &ShutdownSignals::terminationRequested, &form,
                     &MainWindow::terminateQuietly);
#endif
    // A session end can still be cancelled: save now, and stop only when told to quit.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     &MainWindow::saveForSessionEnd);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, &MainWindow::terminateQuietly);

    if (form.showMainForm())
        form.showAsStarted();
    else if (!TrayIcon::trayAvailable())
        form.showMinimized(); // hidden with no tray to come back from, it could not be reached

    // A file manager's "Open with" names the file: it opens once the window is up.
    if (!commandLine.file.isEmpty())
        form.logFiles().openFile(commandLine.file);

    return QApplication::exec();
}
