#pragma once

#include "base/Result.h"
#include "shell/Autorun.h"
#include "shell/DialogSettings.h"

#include <QString>

class AlarmSoundTimer;
class AlarmSound;
class MonitorSession;
class Prompts;
class QWidget;
class TrayIcon;

/// "Настройки": the settings dialog over the settings file, the start at logon and the owners
/// of what it sets, to whom "Да" hands the chosen values.
class SettingsCommands {
public:
    /// The owners of the values the dialog sets; they must outlive the commands.
    struct Owners {
        MonitorSession& session;
        TrayIcon& tray;
        AlarmSoundTimer& soundTimer;
        AlarmSound& sound;
    };

    SettingsCommands(const QString& settingsPath, const Autorun& autorun, const Owners& owners,
                     Prompts& prompts, QWidget* window);

    /// Shows the dialog modally until it is closed.
    void showSettings();

    /// What the dialog shows: the settings file's values, the autorun entry, the sound file
    /// the phone settings and the broker in force.
    DialogSettings current() const;

    /// What "Да" does: writes the settings file, has the session apply it and the tray take
    /// its value, writes the autorun entry, then puts the sound file and its repeat in force.
    /// A refused write stops it there and gives its failure, with nothing put in force that
    /// the file did not get; the dialog then stays open.
    Result apply(const DialogSettings& chosen);

private:
    QString m_settingsPath;
    Owners m_owners;
    Prompts& m_prompts;
    QWidget* m_window;
    Autorun m_autorun;
};
