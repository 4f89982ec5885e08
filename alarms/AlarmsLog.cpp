#include "alarms/AlarmsLog.h"

// Debug messages only with --verbose.
Q_LOGGING_CATEGORY(alarmsLog, "incubator.alarms", QtInfoMsg)
