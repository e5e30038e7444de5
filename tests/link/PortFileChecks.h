#pragma once

#include "SystemFiles.h"

#include <QByteArray>

// What every answer of the system file readers must satisfy, whatever bytes they were given.
// Shared by the seeded mutation run and the libFuzzer target.
namespace PortFileChecks {

inline bool lockPidSound(const QByteArray &bytes)
{
    const std::optional<qint64> pid = SystemFiles::lockFilePid(bytes);
    if (!pid)
        return true;
    if (*pid < 1 || *pid > SystemFiles::kMaxPid)
        return false;
    // Beyond the binary form, the pid must be written in the file.
    return bytes.size() == 4 || bytes.contains(QByteArray::number(*pid));
}

inline bool groupSound(const QByteArray &bytes, uint gid)
{
    const std::optional<SystemFiles::Group> group = SystemFiles::groupById(bytes, gid);
    if (!group)
        return true;
    if (group->gid != gid || group->name.isEmpty() || group->name.contains(u':') ||
        group->name.contains(u'\n'))
        return false;
    for (const QString &member : group->members) {
        if (member.isEmpty() || member.contains(u',') || member.contains(u':') ||
            member.contains(u'\n'))
            return false;
    }
    return true;
}

inline bool processNameSound(const QByteArray &bytes)
{
    const QString name = SystemFiles::processName(bytes);
    if (name.size() > SystemFiles::kCommLimit)
        return false;
    for (const QChar c : name) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

inline bool pidNameSound(const QByteArray &bytes)
{
    const std::optional<qint64> pid = SystemFiles::pidFromName(QString::fromUtf8(bytes));
    return !pid || (*pid >= 1 && *pid <= SystemFiles::kMaxPid && bytes == QByteArray::number(*pid));
}

} // namespace PortFileChecks
