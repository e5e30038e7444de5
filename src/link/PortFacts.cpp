/*
 * Collects what the system shows about a port, all through HostSystem: the path and name checks,
 * the link chain and final device, its stat, the access bits and groups, the processes that have
 * it open, the /proc/locks holder and the lock files. gather runs these in order and returns early
 * when the name is invalid or the device is missing or a folder, leaving the later fields at their
 * defaults. findLockHolder and checkGroup dereference status, so they run only after that early
 * return.
 */
#include "PortFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

// Bounds on what a scan of /proc reads, so that an odd system cannot keep the window waiting.
constexpr qsizetype kMaxProcesses = 1 << 17;
constexpr qsizetype kMaxDescriptors = 1 << 16;
// Bounds the link chain so that a loop of links still ends.
constexpr int kMaxLinkHops = 40;

const QStringList kLockFolders{QStringLiteral("/var/lock"), QStringLiteral("/run/lock"),
                               QStringLiteral("/tmp"), QStringLiteral("/var/tmp")};

// Absolute names are cleaned, "./" and "../" names resolve against the current folder, and
// anything else goes under /dev/, e.g. "ttyUSB0" becomes "/dev/ttyUSB0".
QString systemPathFor(const QString &portName)
{
    if (portName.startsWith(u'/'))
        return QDir::cleanPath(portName);
    if (portName.startsWith(QLatin1String("./")) || portName.startsWith(QLatin1String("../")))
        return QDir::cleanPath(QDir::current().absoluteFilePath(portName));
    return QStringLiteral("/dev/") + portName;
}

// Checked in order: blank, control characters, encoded path of PATH_MAX or more, then any path
// component over NAME_MAX.
PortFacts::Name checkName(const QString &portName, const QString &path)
{
    if (portName.trimmed().isEmpty())
        return PortFacts::Name::Empty;
    for (const QChar c : portName) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return PortFacts::Name::Unprintable;
    }
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= PATH_MAX)
        return PortFacts::Name::TooLong;
    for (const QByteArray &part : encoded.split('/')) {
        if (part.size() > NAME_MAX)
            return PortFacts::Name::TooLong;
    }
    return PortFacts::Name::Valid;
}

QString procPath(qint64 pid, const QString &rest)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(rest);
}

QString processName(const HostSystem &system, qint64 pid)
{
    const std::optional<QByteArray> comm =
        system.read(procPath(pid, QStringLiteral("comm")), SystemFiles::kCommLimit);
    return comm ? SystemFiles::processName(*comm) : QString();
}

bool holdsDevice(const HostSystem &system, qint64 pid, const PortFacts &facts)
{
    const QString fdFolder = procPath(pid, QStringLiteral("fd"));
    for (const QString &fd : system.entries(fdFolder, kMaxDescriptors)) {
        const std::optional<QString> target = system.linkTarget(fdFolder + u'/' + fd);
        // Both the final device and the given path are compared, so a process that opened a link
        // name is found as well.
        if (target && (*target == facts.device || *target == facts.path))
            return true;
    }
    return false;
}

void scanProcesses(const HostSystem &system, PortFacts &facts)
{
    for (const QString &entry : system.entries(QStringLiteral("/proc"), kMaxProcesses)) {
        const std::optional<qint64> pid = SystemFiles::pidFromName(entry);
        // Non-numeric entries are skipped, and so is this process, so its own open port is not
        // counted as held.
        if (!pid || *pid == system.user().pid)
            continue;
        const QString name = processName(system, *pid);
        // Grabbers are recorded whether or not they hold this device; unknownHolderProblem relies
        // on them.
        if ((name == PortNames::kModemManager || name == PortNames::kBrltty) &&
            !facts.runningGrabbers.contains(name))
            facts.runningGrabbers << name;
        if (holdsDevice(system, *pid, facts))
            facts.holders << PortFacts::Holder{*pid, name};
    }
}

// The first lock file for the device: its live owner joins the holders, a dead one is stale.
void checkLockFiles(const HostSystem &system, PortFacts &facts)
{
    // Lock names come from both the device and the given path, without duplicates, e.g. path
    // ".../by-id/x" and device "/dev/ttyUSB0" give "LCK..ttyUSB0" and "LCK..x".
    QStringList names{QStringLiteral("LCK..") + QFileInfo(facts.device).fileName()};
    const QString pathName = QStringLiteral("LCK..") + QFileInfo(facts.path).fileName();
    if (!names.contains(pathName))
        names << pathName;
    // The first readable lock file decides the result; the remaining folders and names are not
    // read.
    for (const QString &folder : kLockFolders) {
        for (const QString &name : names) {
            const QString lockPath = folder + u'/' + name;
            const std::optional<QByteArray> bytes =
                system.read(lockPath, SystemFiles::kLockFileLimit);
            if (!bytes)
                continue;
            const std::optional<qint64> pid = SystemFiles::lockFilePid(*bytes);
            // This process's own lock is neither a holder nor stale.
            if (pid && *pid == system.user().pid)
                return;
            // A /proc/<pid>/ folder that exists means the owner is still running.
            if (pid && system.exists(procPath(*pid, QString()))) {
                // The owner may already be among the holders found in the /proc scan.
                const bool known = std::any_of(facts.holders.cbegin(), facts.holders.cend(),
                                               [&](const auto &h) { return h.pid == *pid; });
                if (!known)
                    facts.holders << PortFacts::Holder{*pid, processName(system, *pid)};
                return;
            }
            // A lock with no readable pid, or with a pid that has ended, is stale.
            facts.staleLock = PortFacts::StaleLock{lockPath, pid};
            return;
        }
    }
}

void findLockHolder(const HostSystem &system, PortFacts &facts)
{
    const std::optional<QByteArray> locks =
        system.read(QStringLiteral("/proc/locks"), SystemFiles::kLocksFileLimit);
    if (!locks)
        return;
    // /proc/locks is matched by the device's major, minor and inode; a lock held by this process
    // is ignored.
    const std::optional<qint64> pid = SystemFiles::lockHolder(*locks, facts.status->id);
    if (pid && *pid != system.user().pid)
        facts.lockHolder = PortFacts::Holder{*pid, processName(system, *pid)};
}

void checkGroup(const HostSystem &system, PortFacts &facts)
{
    const UserIdentity &user = system.user();
    const uint gid = facts.status->gid;
    facts.inSession = gid == user.primaryGid || user.sessionGroups.contains(gid);
    const std::optional<QByteArray> groupFile =
        system.read(QStringLiteral("/etc/group"), SystemFiles::kGroupFileLimit);
    if (groupFile)
        facts.group = SystemFiles::groupById(*groupFile, gid);
    // Being in the session counts as listed; otherwise the user's name must appear among the
    // group's members in /etc/group.
    facts.inGroupFile = facts.inSession || (facts.group && !user.userName.isEmpty() &&
                                            facts.group->members.contains(user.userName));
}

} // namespace

PortFacts PortFacts::gather(const HostSystem &system, const QString &portName)
{
    PortFacts facts;
    facts.path = systemPathFor(portName);
    facts.name = checkName(portName, facts.path);
    if (facts.name != Name::Valid)
        return facts;
    facts.device = facts.path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const std::optional<QString> target = system.linkTarget(facts.device);
        if (!target)
            break;
        facts.isLink = true;
        // A relative target resolves against the link's own folder, and each hop follows the
        // previous result.
        facts.device = QDir::cleanPath(
            target->startsWith(u'/') ? *target : QFileInfo(facts.device).path() + u'/' + *target);
    }
    facts.status = system.status(facts.device);
    // Permission, group, holder and lock checks need a device node that is not a folder.
    if (!facts.status || facts.status->isDirectory)
        return facts;
    facts.mayReadWrite = system.mayReadWrite(facts.device, *facts.status);
    checkGroup(system, facts);
    scanProcesses(system, facts);
    findLockHolder(system, facts);
    checkLockFiles(system, facts);
    return facts;
}
