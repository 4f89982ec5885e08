#pragma once

#include <QString>
#include <QStringList>

/// What the service was asked on its command line:
/// `incubator-monitord --config FILE [--verbose] [--help] [--version]`.
struct ServiceCommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    Action action = Action::Run;
    /// --config: the settings file, made absolute; its folder holds the folder "log".
    QString configFile;
    /// --verbose: the debug messages of the diagnostics log on.
    bool verbose = false;
    /// For Fail: what was wrong, ending "(see --help)".
    QString error;

    /// Reads the arguments (the program's name first). "--help" or "-h" and "--version" win
    /// over anything else; an unknown option, an argument, a missing --config or one
    /// naming a file in a folder that does not exist fails. Reads nothing from the disk but
    /// whether that folder exists.
    static ServiceCommandLine parse(const QStringList& arguments);

    static QString helpText();

    /// The program's name, version and build date.
    static QString versionText();
};
