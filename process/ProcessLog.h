#pragma once

#include <QLoggingCategory>

/// The diagnostics of the process around the monitor: its folders, its lock, its signals.
Q_DECLARE_LOGGING_CATEGORY(processLog)
