#include "base/DiagnosticsLog.h"
#include "base/IniFile.h"
#include "base/SystemClock.h"
#include "process/ProfileDoorbell.h"
#include "process/ProfileLock.h"
#include "process/ProgramFolders.h"
#include "process/CommandLine.h"
#include "shell/DialogPrompts.h"
#include "shell/LogFileCommands.h"
#include "shell/MainWindow.h"
#include "shell/ShellContext.h"
#include "shell/ShellLog.h"
#include "shell/TrayIcon.h"
#include "translations/InterfaceLanguage.h"

#include <QApplication>
#include <QTextStream>

#include <optional>

#ifdef Q_OS_UNIX
#include "process/ShutdownSignals.h"
#endif

namespace {

ProgramFolders foldersFor(const CommandLine& commandLine)
{
    if (!commandLine.configFile.isEmpty())
        return ProgramFolders::forConfigFile(commandLine.configFile);
    return ProgramFolders::forExecutable(QCoreApplication::applicationFilePath());
}

// Read before the window system is asked for, so that help, the version and a usage error
// need no display; none of them makes a folder or a file.
CommandLine readCommandLine(int argc, char* argv[])
{
    const QCoreApplication core(argc, argv);
    return CommandLine::parse(QCoreApplication::arguments());
}

std::optional<int> answerWithoutWindow(const CommandLine& commandLine, int argc, char* argv[])
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp: {
        const QCoreApplication core(argc, argv);
        QTextStream(stdout) << CommandLine::helpText(foldersFor(commandLine));
        return 0;
    }
    case CommandLine::Action::ShowVersion:
        QTextStream(stdout) << CommandLine::versionText();
        return 0;
    case CommandLine::Action::Fail:
        QTextStream(stderr) << "incubator-monitor: " << commandLine.error << u'\n';
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return std::nullopt;
}

// Before the window system and before any folder, lock or log is made: a settings path that
// is a folder, a FIFO, a device or a huge file would otherwise hang the start, end it in
// an allocation failure or run a monitor that never keeps its settings.
std::optional<int> refuseSettingsFile(const CommandLine& commandLine, int argc, char* argv[])
{
    const QCoreApplication core(argc, argv);
    const Result readable = IniFile::checkReadable(foldersFor(commandLine).settingsPath);
    if (readable)
        return std::nullopt;
    QTextStream(stderr) << "incubator-monitor: " << readable.message() << u'\n';
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (const std::optional<int> answered = answerWithoutWindow(commandLine, argc, argv))
        return *answered;
    if (const std::optional<int> refused = refuseSettingsFile(commandLine, argc, argv))
        return *refused;
    DiagnosticsLog::setVerbose(commandLine.verbose);

    // On X11, a window drawn through shared memory waits for the server at every frame before
    // it paints. The window changes a few narrow bands ten times a second, which cost less sent
    // as they are. The connection reads the variable once; a value the user set still decides,
    // and programs started from here do not inherit ours.
    const bool sharedMemoryChosen = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (!sharedMemoryChosen)
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    if (!sharedMemoryChosen)
        qunsetenv("QT_XCB_NO_MITSHM");
    QGuiApplication::setDesktopFileName(
        QStringLiteral("io.github.incubator_monitor.incubator_monitor"));
    // The tray keeps the program alive while its window is hidden; it ends by the exit sequence.
    QApplication::setQuitOnLastWindowClosed(false);

    const ProgramFolders folders = foldersFor(commandLine);
    // The chosen language, Qt's own texts ("Да", "Нет", "Отмена") with it, whatever the system's
    // language; before anything is shown, the lock's refusal too.
    const InterfaceLanguage language(InterfaceLanguage::load(IniFile(folders.settingsPath)));

    DialogPrompts prompts;
    folders.makeFolders();
    // A second monitor on these files leaves them alone: not even the diagnostics log.
    ProfileLock lock(folders.settingsPath);
    if (!lock.take()) {
        // A window monitor holds it: its window comes to the front, as a desktop program's
        // does. The service has no window to show, and no answer: the box tells of it.
        if (ProfileDoorbell::ring(folders.settingsPath))
            return 0;
        prompts.message(nullptr, MainWindow::tr("Монитор инкубатора"), lock.refusal());
        return 1;
    }
    ProfileDoorbell doorbell(folders.settingsPath);
    // From here on a request to end waits for the event loop, where the window saves first.
#ifdef Q_OS_UNIX
    ShutdownSignals shutdown;
#endif
    DiagnosticsLog diagnostics(folders.dataFolder + QStringLiteral("/log/monitor.log"));
    diagnostics.install();
    // A start with no end before it in the log was a crash, a kill or a power cut.
    qCInfo(shellLog).noquote() << "Started" << CommandLine::versionText().trimmed() << "on"
                               << folders.settingsPath;

    SystemClock clock;
    const ShellContext context{folders.settingsPath,  folders.dataFolder, clock, prompts, {},
                               commandLine.configFile};
    MainWindow form(context);
    QObject::connect(&doorbell, &ProfileDoorbell::rung, &form, [&form] {
        qCInfo(shellLog) << "Shown for a second start";
        form.trayIcon().showFromTray();
    });
    doorbell.listen();

    // Ended by the system, nobody is there to answer a question; save and store all the same.
#ifdef Q_OS_UNIX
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

    const int exitCode = QApplication::exec();
    qCInfo(shellLog) << "Ended";
    return exitCode;
}
