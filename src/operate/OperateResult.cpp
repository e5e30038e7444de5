/*
 * Writes the log lines in order, then shows the refusal as a message only when one was set.
 */
#include "OperateResult.h"

#include "LineLog.h"
#include "UserPrompts.h"

void showOperateResult(const OperateResult &result, LineLog &log, UserPrompts &prompts)
{
    for (const QString &line : result.lines)
        log.addLine(line);
    if (!result.refusal.isEmpty())
        prompts.message(result.refusal);
}
