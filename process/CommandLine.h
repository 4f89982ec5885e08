#pragma once

#include <QString>
#include <QStringList>

struct ProgramFolders;

/// What a program was asked on its command line: the window's
/// `incubator-monitor [--help] [--version] [--config FILE] [--verbose] [FILE]`, or the
/// service's `incubator-monitord --config FILE [--verbose] [--help] [--version]`.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Fail };
    enum class Program { Window, Service };

    Action action = Action::Run;
    /// The log file to open at the end of start-up; empty for none.
    QString file;
    /// --config: the settings file to use, made absolute (with help too, whose folders it
    /// names); empty for the program's own.
    QString configFile;
    /// --verbose: the debug messages of the diagnostics log on.
    bool verbose = false;
    /// For Fail: what was wrong, in Russian and English, ending "(see --help)".
    QString error;

    /// Reads the arguments (the program's name first, as QCoreApplication::arguments()
    /// gives them). "--help" or "-h" and "--version" win over anything else; an unknown
    /// option, --config without a file or with a file in a folder that does not exist, or a
    /// second file fails. The window's: the window system's options that QApplication
    /// takes (-platform NAME, -style NAME, ...) pass unread. The service's: --config is
    /// needed, and no file is taken. Reads nothing from the disk but whether that folder
    /// exists.
    static CommandLine parse(const QStringList& arguments, Program program = Program::Window);

    /// The window's help, in Russian and English, naming the folders in use.
    static QString helpText(const ProgramFolders& folders);
    /// The service's help, in English: it is read on a server's console.
    static QString serviceHelpText();

    /// The program's name, version and build date.
    static QString versionText(Program program = Program::Window);
};
