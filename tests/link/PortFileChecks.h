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

// The file /proc/locks names a holder of: major 0x00, minor 0x19, inode 5.
inline constexpr SystemFiles::FileId kLockedFile{0x00, 0x19, 5};

inline bool lockHolderSound(const QByteArray &bytes)
{
    const std::optional<qint64> pid = SystemFiles::lockHolder(bytes, kLockedFile);
    if (!pid)
        return true;
    // A holder is a valid pid written in the text, on a line that names the file.
    return *pid >= 1 && *pid <= SystemFiles::kMaxPid && bytes.contains(QByteArray::number(*pid)) &&
           bytes.contains(":5");
}

inline bool pidNameSound(const QByteArray &bytes)
{
    const std::optional<qint64> pid = SystemFiles::pidFromName(QString::fromUtf8(bytes));
    return !pid || (*pid >= 1 && *pid <= SystemFiles::kMaxPid && bytes == QByteArray::number(*pid));
}

} // namespace PortFileChecks
