#pragma once

#include <QLoggingCategory>

/// The diagnostics of the broker's connection.
Q_DECLARE_LOGGING_CATEGORY(mqttLog)
