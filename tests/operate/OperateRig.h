#pragma once

#include "DeviceStatus.h"
#include "PageLog.h"
#include "ProgrammerEmulator.h"
#include "ProgrammerLink.h"
#include "RecordingPrompts.h"
#include "SimulatedPort.h"
#include "TrackPower.h"
#include "VirtualLinkClock.h"

#include <QWidget>

// The emulated Programmer on virtual time, the shared link objects of the main window and the
// locomotive page's log. A page that is given the log takes it over from the holder.
struct OperateRig
{
    OperateRig()
    {
        link.openPort(QString::fromLatin1(SimulatedPort::kPortName));
        clock.processQtEvents = true;
    }

    // Track power switched on as the "Power On" button does, with its log line dropped.
    void powerOn()
    {
        power.powerOn();
        log.clear();
    }

    // The commands the emulator received from the given one on.
    QList<ProgrammerEmulator::Command> commandsFrom(qsizetype first) const
    {
        return emulator.commands().mid(first);
    }
    ProgrammerEmulator::Command lastCommand() const { return emulator.commands().constLast(); }

    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort port{emulator, clock};
    RecordingPrompts prompts;
    ProgrammerLink link{port, clock};
    DeviceStatus status;
    QWidget logHolder;
    PageLog &log = *new PageLog(QStringLiteral("Log"), &logHolder);
    TrackPower power{link, status};
};

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}
