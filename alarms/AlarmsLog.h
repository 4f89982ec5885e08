#pragma once

#include <QLoggingCategory>

/// The diagnostics of the phone notifier's deliveries.
Q_DECLARE_LOGGING_CATEGORY(alarmsLog)
