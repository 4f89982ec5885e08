#include "service/ServiceLog.h"

// Debug messages only with --verbose.
Q_LOGGING_CATEGORY(serviceLog, "incubator.service", QtInfoMsg)
