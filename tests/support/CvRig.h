#pragma once

#include "CvOperationSet.h"
#include "LinkRig.h"
#include "StatusPoll.h"

// The status poll the burst stops, and the decoder addresses the on-main writes go to, ahead of
// the operations that use them.
struct CvRigDevices
{
    CvRigDevices(ProgrammerLink &link, DeviceStatus &status) : poll(link, status) {}

    StatusPoll poll;
    int locomotiveAddress = 3;
    int accessoryAddress = 5;
};

// The CV page's operations on a rig's link, wired as the CV page wires them.
struct CvWiring : CvRigDevices, CvOperationSet
{
    CvWiring(ProgrammerLink &link, DeviceStatus &status, TrackPower &power, UserPrompts &prompts,
             LineLog &cvLog)
        : CvRigDevices(link, status), CvOperationSet(link, status, power, poll, prompts, cvLog,
                                                     {[this] { return locomotiveAddress; },
                                                      [this] { return accessoryAddress; }})
    {}
};

// Holds the CV page's log ahead of the operations that write to it.
struct CvLogHolder
{
    MemoryLog cvLog;
};

// The CV operations on the link rig of the given line and clock.
template <class Line, class Clock = VirtualLinkClock>
struct CvRig : LinkRig<Line, Clock>, CvLogHolder, CvWiring
{
    CvRig() : CvWiring(this->link, this->status, this->power, this->prompts, cvLog) {}
};
