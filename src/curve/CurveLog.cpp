/*
 * Defines the zub.curve category; its qCDebug lines stay off unless logging rules enable them.
 */
#include "CurveLog.h"

Q_LOGGING_CATEGORY(lcCurve, "zub.curve", QtInfoMsg)
