#pragma once

#include "BatchControl.h"
#include "BurstWrite.h"
#include "CvFields.h"
#include "CvOperations.h"
#include "CvRangeOperations.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "CvTableBurstRows.h"
#include "LinkRig.h"
#include "StatusPoll.h"

// The CV page's operations on a rig's link, wired as the main window wires them: the fields and
// table they work on, the single, range and burst operations, and the status poll the burst
// stops.
struct CvWiring
{
    CvWiring(ProgrammerLink &link, DeviceStatus &status, TrackPower &power, UserPrompts &prompts,
             LineLog &cvLog)
        : poll(link, status), operations(link, status, power),
          single(operations, prompts, cvLog, table, fields,
                 {[this] { return locomotiveAddress; }, [this] { return accessoryAddress; }}),
          range(link, status, prompts, cvLog, table, fields, single, batch),
          burstRows(table, fields, single, batch, prompts, cvLog),
          burst(link, power, poll, prompts, cvLog, burstRows)
    {}

    StatusPoll poll;
    CvTable table;
    CvFields fields;
    int locomotiveAddress = 3;
    int accessoryAddress = 5;
    CvOperations operations;
    CvSingleOperations single;
    BatchControl batch;
    CvRangeOperations range;
    CvTableBurstRows burstRows;
    BurstWrite burst;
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
