#pragma once

#include "CliOptions.h"
#include "CliRunner.h"

#include <QStringList>

#include <variant>

// Runs zub's arguments on runner against the built-in simulated Programmer, as main() would.
inline int runCli(CliRunner &runner, const QStringList &arguments)
{
    const CliParseResult parsed = parseCliArguments(arguments);
    if (const CliUsageError *error = std::get_if<CliUsageError>(&parsed)) {
        qWarning("%s", qPrintable(error->message));
        return CliRunner::Usage;
    }
    return runner.run(std::get<CliOptions>(parsed), QStringLiteral("SIM"));
}
