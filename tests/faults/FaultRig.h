#pragma once

#include "AccessoryControl.h"
#include "BatchControl.h"
#include "BurstWrite.h"
#include "CvFields.h"
#include "CvRangeOperations.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "DeviceStatus.h"
#include "LocomotiveControl.h"
#include "MemoryLog.h"
#include "ProgrammerEmulator.h"
#include "ProgrammerLink.h"
#include "RecordingPrompts.h"
#include "SimulatedPort.h"
#include "StatusPoll.h"
#include "TrackPower.h"
#include "VirtualLinkClock.h"

// Every operation a user can start, wired as the main window wires them, against the emulated
// Programmer on virtual time.
struct FaultRig
{
    FaultRig() { link.openPort(QString::fromLatin1(SimulatedPort::kPortName)); }

    // Every line logged on any page and every message shown, in that order.
    QStringList outcome() const
    {
        return locoLog.lines + accessoryLog.lines + cvLog.lines + prompts.messages;
    }
    void clearOutcome()
    {
        locoLog.lines.clear();
        accessoryLog.lines.clear();
        cvLog.lines.clear();
        prompts.messages.clear();
    }

    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort port{emulator, clock};
    RecordingPrompts prompts;
    ProgrammerLink link{port, clock};
    DeviceStatus status;
    MemoryLog locoLog;
    MemoryLog accessoryLog;
    MemoryLog cvLog;
    TrackPower power{link, status};
    QMetaObject::Connection powerLines = logPowerLines(power, locoLog);
    StatusPoll poll{link, status};
    LocomotiveControl locomotive{link, status, power};
    AccessoryControl accessory{link, status};
    // The pages show every operation's outcome, whoever started it.
    QMetaObject::Connection locomotiveShown = QObject::connect(
        &locomotive, &LocomotiveControl::operated,
        [this](const OperateResult &result) { showOperateResult(result, locoLog, prompts); });
    QMetaObject::Connection accessoryShown = QObject::connect(
        &accessory, &AccessoryControl::operated,
        [this](const OperateResult &result) { showOperateResult(result, accessoryLog, prompts); });
    CvTable table;
    CvFields fields;
    CvOperations operations{link, status, power};
    CvSingleOperations single{operations, prompts, cvLog,
                              table,      fields,  {[] { return 3; }, [] { return 5; }}};
    BatchControl batch;
    CvRangeOperations range{link, status, prompts, cvLog, table, fields, single, batch};
    BurstWrite burst{link, power, poll, prompts, cvLog, table, fields, single, batch};
};
