#include "process/ProcessLog.h"

// Debug messages only with --verbose.
Q_LOGGING_CATEGORY(processLog, "incubator.process", QtInfoMsg)
