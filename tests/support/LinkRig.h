#pragma once

#include "DeviceStatus.h"
#include "MemoryLog.h"
#include "ProgrammerLink.h"
#include "RecordingPrompts.h"
#include "TrackPower.h"
#include "VirtualLinkClock.h"

// Holds the clock ahead of the line, which needs it to be built.
template <class Clock> struct RigClock
{
    Clock clock;
};

// The link objects the main window shares (the link, the device status, track power with its
// lines in the locomotive log, and the prompts) on an open port. Line is what stands behind the
// port: the emulated Programmer (EmulatedLine) or a test's script (ScriptedLine).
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
    ProgrammerLink link{this->port, this->clock};
    DeviceStatus status;
    MemoryLog locoLog;
    TrackPower power{link, status};
    QMetaObject::Connection powerLines = logPowerLines(power, locoLog);
};
