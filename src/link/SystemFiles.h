#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Readers of the small system files a port diagnosis looks at. They get bytes from outside the
// program, so each accepts any input and answers "nothing" for what it cannot read.
namespace SystemFiles {

// The largest pid a Linux kernel hands out; anything above is not a pid.
constexpr qint64 kMaxPid = 4194304;
// How much of each file is read: a lock file holds one pid, comm one short name, and a group
// file of a few thousand users stays well below the limit.
constexpr qsizetype kLockFileLimit = 256;
constexpr qsizetype kCommLimit = 64;
constexpr qsizetype kGroupFileLimit = 4 * 1024 * 1024;
// /proc/locks lists every lock of the system, one short line each.
constexpr qsizetype kLocksFileLimit = 1024 * 1024;

struct Group
{
    QString name;
    uint gid = 0;
    QStringList members;
};

// The pid in a serial lock file: ASCII (padded or not, newline-terminated or not) or a binary
// 4-byte native integer, as older programs write it.
std::optional<qint64> lockFilePid(const QByteArray &bytes);

// The group with this gid in /etc/group text, or nothing. The first valid line wins.
std::optional<Group> groupById(const QByteArray &groupFile, uint gid);

// A process name from /proc/<pid>/comm, fit to show in a message (empty when there is none).
QString processName(const QByteArray &comm);

// The pid a /proc entry name stands for, or nothing when the name is not a pid.
std::optional<qint64> pidFromName(const QString &name);

// Where a file lives: the file system's device numbers and the inode, as /proc/locks shows them.
struct FileId
{
    quint32 major = 0;
    quint32 minor = 0;
    quint64 inode = 0;
};

// The pid of the first process holding a whole-file lock on the file in /proc/locks text
// ("1: FLOCK  ADVISORY  WRITE 4711 00:19:5 0 EOF"), or nothing. Waiters ("->") hold nothing.
std::optional<qint64> lockHolder(const QByteArray &locks, const FileId &file);

} // namespace SystemFiles
