#pragma once

#include "DeviceSession.h"
#include "MemoryLog.h"
#include "RecordingPrompts.h"
#include "VirtualLinkClock.h"

// Holds the clock ahead of the line, which needs it to be built.
template <class Clock> struct RigClock
{
    Clock clock;
};

// The device session the main window stands on (the link, the device status, track power with
// its lines in the locomotive log, the poll and the CV jobs), and the prompts, on an open port.
// Line is what stands behind the port: the emulated Programmer (EmulatedLine) or a test's script
// (ScriptedLine).
template <class Line, class Clock = VirtualLinkClock> struct LinkRig : RigClock<Clock>, Line
{
    LinkRig() : Line(this->clock) { link.openPort(QString::fromLatin1(Line::kPortName)); }

    // Track power switched on as the "Power On" button does, with its log line dropped.
    void powerOn()
    {
        power.powerOn();
        locoLog.lines.clear();
    }

    RecordingPrompts prompts;
    DeviceSession session{this->port, this->clock};
    ProgrammerLink &link = session.link();
    DeviceStatus &status = session.status();
    MemoryLog locoLog;
    TrackPower &power = session.power();
    QMetaObject::Connection powerLines = logPowerLines(power, locoLog);
};
