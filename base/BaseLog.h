#pragma once

#include <QLoggingCategory>

/// The diagnostics of the settings file's writes.
Q_DECLARE_LOGGING_CATEGORY(baseLog)
