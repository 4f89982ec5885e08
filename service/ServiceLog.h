#pragma once

#include <QLoggingCategory>

/// What the service tells in place of a window: the session's events, its start and end.
Q_DECLARE_LOGGING_CATEGORY(serviceLog)
