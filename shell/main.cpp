#include "base/IniFile.h"
#include "base/SystemClock.h"
#include "shell/DialogPrompts.h"
#include "shell/MainWindow.h"
#include "shell/ShellContext.h"
#include "shell/TrayIcon.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#ifdef Q_OS_UNIX
#include "shell/ShutdownSignals.h"
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The tray keeps the program alive while its window is hidden; it ends by the exit sequence.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own texts ("Да", "Нет", "Отмена") in Russian, whatever the system's language.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    QCommandLineParser arguments;
    arguments.addHelpOption();
    arguments.addPositionalArgument(QStringLiteral("file"),
                                    QStringLiteral("Файл статистики, открываемый при запуске."));
    arguments.process(app);

    SystemClock clock;
    DialogPrompts prompts;
    const ShellContext context{IniFile::pathForExecutable(QApplication::applicationFilePath()),
                               QApplication::applicationDirPath(), clock, prompts};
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
    if (!arguments.positionalArguments().isEmpty())
        form.openLogFile(arguments.positionalArguments().constFirst());

    return QApplication::exec();
}
