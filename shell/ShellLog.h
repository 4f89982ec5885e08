#pragma once

#include <QLoggingCategory>

/// The diagnostics of the program's start and end.
Q_DECLARE_LOGGING_CATEGORY(shellLog)
