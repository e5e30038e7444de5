/*
 * Defines the lcOperate category "zub.operate", which shows info messages and above by default, so
 * its debug lines stay hidden unless enabled.
 */
#include "OperateLogging.h"

Q_LOGGING_CATEGORY(lcOperate, "zub.operate", QtInfoMsg)
