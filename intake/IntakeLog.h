#pragma once

#include <QLoggingCategory>

/// The diagnostics of the serial port.
Q_DECLARE_LOGGING_CATEGORY(intakeLog)
