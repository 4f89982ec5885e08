#include "intake/IntakeLog.h"

// Debug messages only with --verbose.
Q_LOGGING_CATEGORY(intakeLog, "incubator.intake", QtInfoMsg)
