#pragma once

#include "SystemFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Who runs the program, as far as opening a device is concerned.
struct UserIdentity
{
    uint uid = 0;
    uint primaryGid = 0;
    // The groups this session carries; a group joined after log-in is not among them.
    QList<uint> sessionGroups;
    QString userName;
    qint64 pid = 0;

    static UserIdentity current();
};

// The parts of the system a port diagnosis reads (/dev, /proc, /etc/group, lock folders), seen
// below a root folder so that tests can build a whole fake system in a temporary folder.
class HostSystem
{
public:
    struct FileStatus
    {
        bool isDirectory = false;
        uint mode = 0;
        uint ownerUid = 0;
        uint gid = 0;
        // Where the file lives, to find its locks.
        SystemFiles::FileId id;
    };

    HostSystem(QString root, UserIdentity user);
    // The running system and the user running this program.
    static HostSystem live();

    const UserIdentity &user() const { return m_user; }
    bool isLive() const { return m_live; }

    // All paths are the system's own ("/dev/ttyUSB0"), never prefixed by the root.
    std::optional<QByteArray> read(const QString &path, qsizetype limit) const;
    std::optional<FileStatus> status(const QString &path) const;
    std::optional<QString> linkTarget(const QString &path) const;
    // At most limit names, without "." and "..".
    QStringList entries(const QString &directory, qsizetype limit) const;
    bool exists(const QString &path) const;
    // The user may read and write the file by its permission bits (or, on the running system,
    // by whatever else the kernel checks).
    bool mayReadWrite(const QString &path, const FileStatus &status) const;

private:
    QByteArray hostPath(const QString &path) const;

    QString m_root;
    UserIdentity m_user;
    bool m_live = false;
};
