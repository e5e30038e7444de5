#pragma once

#include "DeviceStatus.h"
#include "MemoryLog.h"
#include "ProgrammerEmulator.h"
#include "ProgrammerLink.h"
#include "RecordingPrompts.h"
#include "SimulatedPort.h"
#include "TrackPower.h"
#include "VirtualLinkClock.h"

#include <QList>

// The emulated Programmer on virtual time behind the link objects the main window shares: the
// link, the device status, track power with its lines in the locomotive log, and the prompts.
struct EmulatorRig
{
    EmulatorRig() { link.openPort(QString::fromLatin1(SimulatedPort::kPortName)); }

    // Track power switched on as the "Power On" button does, with its log line dropped.
    void powerOn()
    {
        power.powerOn();
        locoLog.lines.clear();
    }

    // The command letters the emulator received, in order.
    QByteArray letters() const
    {
        QByteArray sent;
        for (const ProgrammerEmulator::Command &command : emulator.commands())
            sent.append(command.letter);
        return sent;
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
    MemoryLog locoLog;
    TrackPower power{link, status};
    QMetaObject::Connection powerLines = logPowerLines(power, locoLog);
};

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}
