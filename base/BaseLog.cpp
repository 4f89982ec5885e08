#include "base/BaseLog.h"

// Debug messages only with --verbose.
Q_LOGGING_CATEGORY(baseLog, "incubator.base", QtInfoMsg)
