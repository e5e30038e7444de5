#pragma once

#include "CvOperationSet.h"
#include "DeviceSession.h"
#include "LinkRig.h"

// The status poll the burst stops, the device's CV jobs, and the decoder addresses the on-main
// writes go to, ahead of the operations that use them.
struct CvRigDevices
{
    explicit CvRigDevices(DeviceSession &session)
        : poll(session.poll()), operations(session.cvOperations()), jobs(session.cvJobs())
    {}

    StatusPoll &poll;
    CvOperations &operations;
    CvJobRunner &jobs;
    int locomotiveAddress = 3;
    int accessoryAddress = 5;
};

// The CV page's operations on a rig's device session, wired as the CV page wires them.
struct CvWiring : CvRigDevices, CvOperationSet
{
    CvWiring(DeviceSession &session, UserPrompts &prompts, LineLog &cvLog)
        : CvRigDevices(session),
          CvOperationSet(
              session.link(), session.status(), session.power(), poll, jobs, prompts, cvLog,
              {[this] { return locomotiveAddress; }, [this] { return accessoryAddress; }})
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
    CvRig() : CvWiring(this->session, this->prompts, cvLog) {}
};
