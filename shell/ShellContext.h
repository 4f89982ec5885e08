#pragma once

#include "session/MonitorSession.h"

#include <QString>

class Clock;
class Prompts;

/// What the main window needs from outside: where its files are, the clock, the dialogs.
struct ShellContext {
    /// The settings file (the executable's path with ".ini", or the one --config named).
    QString settingsPath;
    /// The folder that holds the folder "log" of the daily statistics files.
    QString dataFolder;
    const Clock& clock;
    Prompts& prompts;
    /// The session's timers; tests shorten them.
    MonitorSession::Intervals intervals = {};
    /// The settings file --config named, or empty when the program runs on its own: the
    /// window then tells the incubator's name, and autorun starts it with the same file.
    QString configFile = {};
};
