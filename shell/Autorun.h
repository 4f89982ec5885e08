#pragma once

#include "base/Result.h"

#include <QString>

/// Start at logon: the entry that makes the desktop start the program when the user logs on.
///
/// On Windows it is the value "Инкубатор" under
/// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Run. Elsewhere it is the XDG
/// autostart entry $XDG_CONFIG_HOME/autostart/incubator-monitor.desktop (~/.config when the
/// variable is unset or not an absolute path). Either holds the quoted executable path; the
/// desktop entry also names the incubator, the program's icon and, as TryExec, the executable,
/// so that the desktop skips an entry whose program has been removed.
/// A monitor started with `--config FILE` has an entry of its own, which starts it with the
/// same file: the value "Инкубатор " or the entry "incubator-monitor-<name>-", each followed
/// by eight hexadecimal digits of FILE's path, so that every incubator starts at logon.
/// Nothing is cached: every call reads or writes the entry afresh.
class Autorun {
public:
    /// The entry for the program at this path, started with the settings file configFile
    /// (--config), or with its own when configFile is empty.
    explicit Autorun(const QString& executablePath, const QString& configFile = {});

    /// True exactly when the entry exists and holds command(), letter case included; an
    /// entry left by a program that has since moved does not count.
    bool isRegistered() const;

    /// Writes the entry with command() under the incubator's name (the desktop entry's Name;
    /// the registry value keeps its own), or with false removes it (nothing to do when it is
    /// absent). A write the system refuses gives a failure naming location().
    Result setRegistered(bool on, const QString& name) const;

    /// The quoted executable path, and "--config" with the quoted settings file when one was
    /// given, as the entry holds it.
    QString command() const;

    /// Where the entry lives: the desktop entry's path, or the registry value's full name.
    QString location() const;

private:
    QString m_executablePath;
    QString m_configFile;
};
