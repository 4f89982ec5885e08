#pragma once

#include <QString>
#include <QStringList>

struct ProgramFolders;

/// What the program was asked on its command line: `incubator-monitor [--help] [--version]
/// [FILE]`.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    Action action = Action::Run;
    /// The log file to open at the end of start-up; empty for none.
    QString file;
    /// For Fail: what was wrong, in Russian and English.
    QString error;

    /// Reads the arguments (the program's name first, as QCoreApplication::arguments()
    /// gives them). "--help" or "-h" and "--version" win over anything else; an unknown
    /// option or a second file fails.
    static CommandLine parse(const QStringList& arguments);

    /// The help, in Russian and English, naming the folders in use.
    static QString helpText(const ProgramFolders& folders);

    /// The program's name, version and build date.
    static QString versionText();
};
