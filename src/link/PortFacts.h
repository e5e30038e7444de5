#pragma once

#include "HostSystem.h"
#include "SystemFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the system shows about one serial port: is it there, may this user open it, who holds
// it. Gathered without opening the port.
struct PortFacts
{
    enum class Name { Valid, Empty, Unprintable, TooLong };

    struct Holder
    {
        qint64 pid = 0;
        QString name;
    };

    struct StaleLock
    {
        QString path;
        // Nothing when the file names no pid at all.
        std::optional<qint64> pid;
    };

    Name name = Name::Valid;
    // The path the port name stands for ("ttyUSB0" is /dev/ttyUSB0), and the device it leads to
    // after any links (a /dev/serial/by-id name leads to a /dev/ttyUSB node).
    QString path;
    QString device;
    bool isLink = false;
    // Of the device; nothing when the device is not there.
    std::optional<HostSystem::FileStatus> status;
    bool mayReadWrite = false;
    std::optional<SystemFiles::Group> group;
    bool inGroupFile = false;
    bool inSession = false;
    QList<Holder> holders;
    // The process whose lock on the device (under whatever name it opened it) keeps others out.
    std::optional<Holder> lockHolder;
    std::optional<StaleLock> staleLock;
    // Services known to grab serial ports that run now, whether or not they hold this one.
    QStringList runningGrabbers;

    static PortFacts gather(const HostSystem &system, const QString &portName);
};

namespace PortNames {
inline const QString kModemManager = QStringLiteral("ModemManager");
inline const QString kBrltty = QStringLiteral("brltty");
} // namespace PortNames
