/*
 * Reads the system's files below a root prefix, so that a diagnosis can run on the live system
 * (empty root) or on a fake tree. UserIdentity::current collects the running user's ids, groups
 * and name. Each HostSystem method puts the root before the system path and then stats, reads,
 * follows or lists it. mayReadWrite asks the kernel on the live system and otherwise works out
 * owner, group and other bits itself.
 */
#include "HostSystem.h"

#include "BoundedFile.h"

#include <QFile>

#include <climits>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <vector>

UserIdentity UserIdentity::current()
{
    UserIdentity user;
    user.uid = ::getuid();
    user.primaryGid = ::getgid();
    user.pid = ::getpid();
    // The effective gid is added because getgroups need not report it.
    user.sessionGroups << ::getegid();
    // getgroups(0) only counts. If the groups change before the second call, it returns -1 and no
    // group is added.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<size_t>(count));
        const int filled = ::getgroups(count, groups.data());
        for (int i = 0; i < filled; ++i)
            user.sessionGroups << groups[size_t(i)];
    }
    // If the passwd entry needs more than this buffer, getpwuid_r fails and userName stays empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(user.uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        user.userName = QString::fromLocal8Bit(found->pw_name);
    return user;
}

HostSystem::HostSystem(QString root, UserIdentity user)
    : m_root(std::move(root)), m_user(std::move(user))
{
    // Trailing slashes are dropped so that "/tmp/fake/" plus "/dev/x" gives "/tmp/fake/dev/x",
    // with no doubled slash.
    while (m_root.endsWith(u'/'))
        m_root.chop(1);
}

HostSystem HostSystem::live()
{
    HostSystem system(QString(), UserIdentity::current());
    system.m_live = true;
    return system;
}

QByteArray HostSystem::hostPath(const QString &path) const
{
    return QFile::encodeName(m_root + path);
}

std::optional<QByteArray> HostSystem::read(const QString &path, qsizetype limit) const
{
    // A lock file is anyone's to replace with a pipe or a device; neither may stall a diagnosis.
    // Only the start of each file matters, and /proc files report no size.
    BoundedFile::Result bytes = BoundedFile::readStart(QFile::decodeName(hostPath(path)), limit);
    if (std::holds_alternative<BoundedFile::Refusal>(bytes))
        return std::nullopt;
    return std::get<QByteArray>(std::move(bytes));
}

std::optional<HostSystem::FileStatus> HostSystem::status(const QString &path) const
{
    struct stat info
    {};
    if (::stat(hostPath(path).constData(), &info) != 0)
        return std::nullopt;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type.
    return FileStatus{
        S_ISDIR(info.st_mode),
        uint(info.st_mode & 07777),
        uint(info.st_uid),
        uint(info.st_gid),
        {quint32(major(info.st_dev)), quint32(minor(info.st_dev)), quint64(info.st_ino)}};
}

std::optional<QString> HostSystem::linkTarget(const QString &path) const
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(hostPath(path).constData(), buffer, sizeof buffer);
    // readlink does not NUL-terminate, and a length that fills the buffer may be cut off, so it is
    // refused.
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return std::nullopt;
    return QFile::decodeName(QByteArray(buffer, qsizetype(length)));
}

QStringList HostSystem::entries(const QString &directory, qsizetype limit) const
{
    QStringList names;
    DIR *dir = ::opendir(hostPath(directory).constData());
    if (!dir)
        return names;
    while (names.size() < limit) {
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..")
            names << name;
    }
    ::closedir(dir);
    return names;
}

bool HostSystem::exists(const QString &path) const
{
    struct stat info
    {};
    return ::stat(hostPath(path).constData(), &info) == 0;
}

bool HostSystem::mayReadWrite(const QString &path, const FileStatus &status) const
{
    if (m_live)
        return ::access(hostPath(path).constData(), R_OK | W_OK) == 0;
    // uid 0 is granted everything without looking at the bits.
    if (m_user.uid == 0)
        return true;
    // The owner's bits take precedence even when the group's would allow more: mode 0060 owned by
    // the user gives (0060>>6)&06 = 0. In the group, 0660>>3 gives 066, and 066 & 06 = 06, which
    // allows read and write.
    uint bits = status.mode;
    if (status.ownerUid == m_user.uid)
        bits >>= 6;
    else if (status.gid == m_user.primaryGid || m_user.sessionGroups.contains(status.gid))
        bits >>= 3;
    return (bits & 06) == 06;
}
