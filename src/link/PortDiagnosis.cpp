/*
 * Turns the facts PortFacts::gather collects about a port, and after a failed open the serial
 * layer's error, into one PortProblem with a summary and a fix. The checks run from the most basic
 * to the most specific: name, presence, permission, holders, stale lock. explain adds errno-based
 * checks where the files alone cannot tell: name too long, no device behind the node, open
 * refused. checkAccess uses the file checks only. Every name shown to the user passes through
 * shown().
 */
#include "PortDiagnosis.h"

#include "PortFacts.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace {

using Kind = PortProblem::Kind;

// Long names are cut so that a message stays readable; the cut is marked.
constexpr qsizetype kShownNameLimit = 60;

// Control characters become "?". A name over 60 characters is cut to 59 plus an ellipsis, e.g. 70
// characters give 60.
QString shown(const QString &name)
{
    QString text = name;
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    }
    if (text.size() > kShownNameLimit)
        text = text.left(kShownNameLimit - 1) + QChar(0x2026);
    return text;
}

PortProblem pickAnotherPort(Kind kind, const QString &summary)
{
    return {kind, summary,
            PortDiagnosis::tr("Pick the Programmer's port, for example /dev/ttyUSB0.")};
}

std::optional<PortProblem> nameProblem(const QString &portName, const PortFacts &facts)
{
    // Only a Valid name yields no problem.
    switch (facts.name) {
    case PortFacts::Name::Empty:
        return pickAnotherPort(Kind::NoName, PortDiagnosis::tr("No port is chosen."));
    case PortFacts::Name::Unprintable:
        return pickAnotherPort(
            Kind::BadName,
            PortDiagnosis::tr("\"%1\" is not a valid port name.").arg(shown(portName)));
    case PortFacts::Name::TooLong:
        return pickAnotherPort(Kind::NameTooLong,
                               PortDiagnosis::tr("The port name is too long for a device: \"%1\".")
                                   .arg(shown(portName)));
    case PortFacts::Name::Valid:
        break;
    }
    return std::nullopt;
}

std::optional<PortProblem> presenceProblem(const QString &portName, const PortFacts &facts)
{
    // A folder is reported before the existence test, since stat succeeds on it.
    if (facts.status && facts.status->isDirectory)
        return pickAnotherPort(
            Kind::NotAPort, PortDiagnosis::tr("%1 is a folder, not a port.").arg(shown(portName)));
    if (facts.status)
        return std::nullopt;
    // A link was followed but its final target could not be statted.
    if (facts.isLink)
        return PortProblem{
            Kind::DanglingLink,
            PortDiagnosis::tr("%1 is not there: it leads to %2, which is gone.")
                .arg(shown(portName), shown(facts.device)),
            PortDiagnosis::tr("Plug in the adapter %1 again, or pick the port it is on.")
                .arg(shown(QFileInfo(facts.path).fileName()))};
    return PortProblem{
        Kind::Missing, PortDiagnosis::tr("%1 is not there.").arg(shown(portName)),
        PortDiagnosis::tr("Plug in the Programmer (is it unplugged?) or pick the port it is on.")};
}

// A group name goes into a command the user is told to run, so only a plain one is offered.
bool isPlainGroupName(const QString &name)
{
    // At most 32 characters, starting with a letter or underscore; "root" is excluded as well.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]{0,31}$"));
    return plain.match(name).hasMatch() && name != QLatin1String("root");
}

PortProblem permissionProblem(const QString &portName, const PortFacts &facts)
{
    // The group bits must grant both read and write (060).
    const bool groupGrants = (facts.status->mode & 060) == 060;
    // Offering a group helps only if it grants access, has a plain known name and is not already
    // in this session; otherwise the problem falls through to NoAccess.
    const bool usefulGroup =
        groupGrants && facts.group && isPlainGroupName(facts.group->name) && !facts.inSession;
    // Listed in /etc/group yet missing from the session means the user joined after logging in.
    if (usefulGroup && facts.inGroupFile)
        return {Kind::GroupNotActive,
                PortDiagnosis::tr(
                    "You may not use %1 yet: you joined the group \"%2\" after this session began.")
                    .arg(shown(portName), facts.group->name),
                PortDiagnosis::tr("Log out and in again (or restart the computer).")};
    if (usefulGroup)
        return {Kind::NotInGroup,
                PortDiagnosis::tr(
                    "You may not use %1: it belongs to the group \"%2\" and you are not in it.")
                    .arg(shown(portName), facts.group->name),
                PortDiagnosis::tr("Run: sudo usermod -aG %1 $USER, then log out and in again.")
                    .arg(facts.group->name)};
    return {
        Kind::NoAccess,
        PortDiagnosis::tr("You may not use %1: its permissions do not let you read and write it.")
            .arg(shown(portName)),
        PortDiagnosis::tr(
            "Ask your administrator for a udev rule that gives it to the \"dialout\" group "
            "with mode 0660, then join that group.")};
}

PortProblem modemManagerProblem(const QString &portName)
{
    return {
        Kind::HeldByModemManager,
        PortDiagnosis::tr("%1 is held by ModemManager, which probes new serial ports for modems.")
            .arg(shown(portName)),
        PortDiagnosis::tr(
            "Run: sudo systemctl stop ModemManager (mask instead of stop to keep it off for "
            "good), then try again.")};
}

PortProblem brlttyProblem(const QString &portName)
{
    return {Kind::HeldByBrltty,
            PortDiagnosis::tr(
                "%1 is held by brltty, the braille display service, which claims some USB serial "
                "adapters.")
                .arg(shown(portName)),
            PortDiagnosis::tr(
                "If you use no braille display, run: sudo systemctl mask --now brltty-udev.service "
                "brltty.service, then unplug and replug the adapter.")};
}

// Our own programs by the name their users know them by.
QString holderName(const QString &processName)
{
    if (processName.isEmpty())
        return PortDiagnosis::tr("a program");
    if (processName == QLatin1String("zub-programmer"))
        return PortDiagnosis::tr("the Zub Programmer window");
    return shown(processName);
}

std::optional<PortProblem> holderProblem(const QString &portName, const PortFacts &facts)
{
    // The lock names the one process that keeps others out; a process that merely has the
    // device open (the simulator serving it, say) does not.
    const QList<PortFacts::Holder> holders =
        facts.lockHolder ? QList<PortFacts::Holder>{*facts.lockHolder} : facts.holders;
    if (holders.isEmpty())
        return std::nullopt;
    QStringList names;
    QStringList described;
    for (const PortFacts::Holder &holder : holders) {
        // The first ModemManager or brltty in the list decides the problem, whatever the other
        // holders are.
        if (holder.name == PortNames::kModemManager)
            return modemManagerProblem(portName);
        if (holder.name == PortNames::kBrltty)
            return brlttyProblem(portName);
        const QString name = holderName(holder.name);
        // Each process is described with its pid, but names are listed only once, e.g. two unnamed
        // holders give "Close a program".
        described << PortDiagnosis::tr("%1 (process %2)").arg(name).arg(holder.pid);
        if (!names.contains(name))
            names << name;
    }
    return PortProblem{
        Kind::HeldByProgram,
        PortDiagnosis::tr("%1 is in use by %2.")
            .arg(shown(portName), described.join(PortDiagnosis::tr(", "))),
        PortDiagnosis::tr("Close %1, then try again.").arg(names.join(PortDiagnosis::tr(" and ")))};
}

PortProblem unknownHolderProblem(const QString &portName, const PortFacts &facts)
{
    // Reached when the open was refused but no holder was found; a running grabber is the likely
    // cause.
    if (facts.runningGrabbers.contains(PortNames::kModemManager))
        return modemManagerProblem(portName);
    if (facts.runningGrabbers.contains(PortNames::kBrltty))
        return brlttyProblem(portName);
    return {Kind::HeldByUnknown,
            PortDiagnosis::tr("%1 is in use by another program.").arg(shown(portName)),
            PortDiagnosis::tr(
                "Close the program that uses it; if there is none, ModemManager or brltty may "
                "hold it: sudo systemctl stop ModemManager brltty-udev.service.")};
}

std::optional<PortProblem> lockProblem(const QString &portName, const PortFacts &facts)
{
    if (!facts.staleLock)
        return std::nullopt;
    const PortFacts::StaleLock &lock = *facts.staleLock;
    // A lock without a readable pid gets the wording that names no program.
    const QString summary =
        lock.pid ? PortDiagnosis::tr("%1 is locked by %2, left by process %3, which has ended.")
                       .arg(shown(portName), lock.path)
                       .arg(*lock.pid)
                 : PortDiagnosis::tr("%1 is locked by %2, which names no running program.")
                       .arg(shown(portName), lock.path);
    return PortProblem{Kind::StaleLock, summary,
                       PortDiagnosis::tr("Remove the lock file: sudo rm %1").arg(lock.path)};
}

// The problems the files show, most basic first: a port that is not there has no owner to ask.
std::optional<PortProblem> shownProblem(const QString &portName, const PortFacts &facts)
{
    if (auto problem = nameProblem(portName, facts))
        return problem;
    if (auto problem = presenceProblem(portName, facts))
        return problem;
    if (!facts.mayReadWrite)
        return permissionProblem(portName, facts);
    if (auto problem = holderProblem(portName, facts))
        return problem;
    return lockProblem(portName, facts);
}

// The serial layer's error or an errno that says no device answers behind the node.
bool saysNoDevice(const OpenFailure &failure)
{
    return failure.error == QSerialPort::DeviceNotFoundError || failure.systemError == ENXIO ||
           failure.systemError == ENODEV || failure.systemError == ENOENT;
}

// The serial layer's error or an errno that says the open was refused or the device is busy.
bool saysRefused(const OpenFailure &failure)
{
    return failure.error == QSerialPort::PermissionError || failure.systemError == EBUSY ||
           failure.systemError == EACCES || failure.systemError == EPERM;
}

} // namespace

OpenFailure OpenFailure::from(const SerialPort::OpenError &error)
{
    OpenFailure failure;
    failure.text = error.text;
    if (error.permissionDenied)
        failure.error = QSerialPort::PermissionError;
    // The first listed errno whose strerror text equals the error text is taken; with no match,
    // systemError stays 0.
    for (const int code : {ENOENT, ENODEV, ENXIO, EACCES, EPERM, EBUSY, ENAMETOOLONG}) {
        // The match holds only while both sides produce strerror text in the same locale.
        if (error.text == QString::fromLocal8Bit(std::strerror(code))) {
            failure.systemError = code;
            break;
        }
    }
    return failure;
}

PortDiagnosis::PortDiagnosis(HostSystem system) : m_system(std::move(system)) {}

PortProblem PortDiagnosis::explain(const QString &portName, const OpenFailure &failure) const
{
    // Facts are gathered fresh on every call, so the answer reflects the files as they are now.
    const PortFacts facts = PortFacts::gather(m_system, portName);
    if (auto problem = nameProblem(portName, facts))
        return *problem;
    // The kernel's ENAMETOOLONG counts even when checkName found the name valid.
    if (failure.systemError == ENAMETOOLONG)
        return pickAnotherPort(Kind::NameTooLong,
                               PortDiagnosis::tr("The port name is too long for a device: \"%1\".")
                                   .arg(shown(portName)));
    if (auto problem = presenceProblem(portName, facts))
        return *problem;
    // The node is there, yet the kernel finds no device behind it (a serial port without a chip).
    if (saysNoDevice(failure))
        return {
            Kind::NoDevice,
            PortDiagnosis::tr("%1 exists, but no device answers behind it.").arg(shown(portName)),
            PortDiagnosis::tr("Pick the port the Programmer is plugged into.")};
    // shownProblem repeats the name and presence checks, which pass here, then looks at
    // permissions, holders and locks.
    if (auto problem = shownProblem(portName, facts))
        return *problem;
    // Refused, yet the files explain nothing: guess from the grabbers that are running.
    if (saysRefused(failure))
        return unknownHolderProblem(portName, facts);
    // Last resort: the serial layer's own text, or "unknown error" when it is empty.
    const QString reason =
        failure.text.isEmpty() ? PortDiagnosis::tr("unknown error") : failure.text;
    return {Kind::OpenFailed,
            PortDiagnosis::tr("%1 could not be opened: %2.").arg(shown(portName), reason),
            PortDiagnosis::tr("Check that the Programmer is plugged in and that %1 is its port.")
                .arg(shown(portName))};
}

PortProblem PortDiagnosis::explain(const QString &portName,
                                   const SerialPort::OpenError &error) const
{
    return explain(portName, OpenFailure::from(error));
}

std::optional<PortProblem> PortDiagnosis::checkAccess(const QString &portName) const
{
    // No open is tried here, so a problem only the kernel reports at open time goes unseen.
    return shownProblem(portName, PortFacts::gather(m_system, portName));
}
