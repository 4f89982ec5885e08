#include "shell/ShellLog.h"

// Debug messages only with --verbose.
Q_LOGGING_CATEGORY(shellLog, "incubator.shell", QtInfoMsg)
