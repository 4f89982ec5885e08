#pragma once

#include <QString>

/// Where the program keeps its settings file and its daily files.
///
/// A program unpacked into a folder of its own keeps both there: the settings file is the
/// executable's path with ".ini", and the daily files go to "log" beside it. Installed where
/// the user may not write (/usr/bin), it keeps them in the user's folders instead:
/// `$XDG_CONFIG_HOME/incubator-monitor/incubator-monitor.ini` and
/// `$XDG_DATA_HOME/incubator-monitor/log/`. Started with `--config FILE`, it keeps FILE as
/// its settings file and "log" beside FILE, so each incubator has a folder of its own.
struct ProgramFolders {
    /// The settings file.
    QString settingsPath;
    /// The folder that holds the folder "log".
    QString dataFolder;

    /// The folders for the executable at the given path: beside it when its folder takes a
    /// new file and lies outside /usr, else the user's configuration and data folders. Made
    /// by makeFolders(), not here.
    static ProgramFolders forExecutable(const QString& executablePath);

    /// The settings file given, and its own folder for the folder "log".
    static ProgramFolders forConfigFile(const QString& settingsPath);

    /// Makes the settings file's folder and the data folder where they are missing. A folder
    /// that cannot be made is told when a file is written there.
    void makeFolders() const;
};
