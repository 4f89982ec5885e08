#include "publish/PublishLog.h"

// Debug messages only with --verbose.
Q_LOGGING_CATEGORY(publishLog, "incubator.publish", QtInfoMsg)
