#pragma once

#include <QLoggingCategory>

/// The diagnostics of the daily files and the journal.
Q_DECLARE_LOGGING_CATEGORY(storageLog)
