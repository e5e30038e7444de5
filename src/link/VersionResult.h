#pragma once

#include "LineLog.h"

#include <QString>

enum class VersionStatus {
    Ok,
    // Nothing, or fewer characters than a Programmer sends, came back.
    NoAnswer,
    Cancelled,
};

// How the version request ended, and the text read: up to five characters, fewer when the
// answer was short.
struct VersionResult
{
    VersionStatus status = VersionStatus::NoAnswer;
    QString version;

    bool isOk() const { return status == VersionStatus::Ok; }
};

// The firmware log's line for the answer, even a short or empty one; a cancelled request logs
// nothing.
inline void logVersion(const VersionResult &result, LineLog &log)
{
    if (result.status != VersionStatus::Cancelled)
        log.addLine(QStringLiteral("Programmer FW Version:") + result.version);
}
