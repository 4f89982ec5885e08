#pragma once

#include "shell/MainWindow.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestClock.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

/// What a test starts the main window in: a folder of its own for the settings file and the
/// daily files, the test's clock (21.12.2024 9:05:07) and scripted dialogs, and a
/// pseudo-terminal to play the controller on. Made afresh for every test function.
struct WindowFixture {
    QTemporaryDir dir;
    PseudoTerminal pty;
    TestClock clock;
    ScriptedPrompts prompts;
    /// The session's timers: the product's unless a test shortens them.
    MonitorSession::Intervals intervals;

    QString settingsPath() const;
    ShellContext context();

    /// Writes the settings file; false when it cannot be written.
    bool writeSettings(const QByteArray& bytes) const;

    /// A window whose settings open the pseudo-terminal at start: more lines of section
    /// "ComPort1" first, then more sections.
    std::unique_ptr<MainWindow> startWindow(const QByteArray& portLines = {},
                                            const QByteArray& sections = {});
};
