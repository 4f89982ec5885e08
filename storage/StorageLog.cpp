#include "storage/StorageLog.h"

// Debug messages only with --verbose.
Q_LOGGING_CATEGORY(storageLog, "incubator.storage", QtInfoMsg)
