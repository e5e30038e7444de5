/*
 * Declares the grc log category, whose debug messages are off unless enabled.
 */
#include "GrcLog.h"

Q_LOGGING_CATEGORY(lcGrc, "zub.grc", QtInfoMsg)
