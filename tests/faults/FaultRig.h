#pragma once

#include "AccessoryControl.h"
#include "CvRig.h"
#include "DecoderWrite.h"
#include "EmulatorRig.h"
#include "LocomotiveControl.h"
#include "ProgrammerUpdate.h"

// Every operation a user can start, wired as the main window wires them, against the emulated
// Programmer on virtual time.
struct FaultRig : CvRig<EmulatedLine>
{
    // Every line logged on any page and every message shown, in that order.
    QStringList outcome() const
    {
        return locoLog.lines + accessoryLog.lines + cvLog.lines + firmwareLog.lines +
               prompts.messages;
    }
    void clearOutcome()
    {
        locoLog.lines.clear();
        accessoryLog.lines.clear();
        cvLog.lines.clear();
        firmwareLog.lines.clear();
        prompts.messages.clear();
    }

    MemoryLog accessoryLog;
    MemoryLog firmwareLog;
    DecoderWrite decoderWrite{link, power, operations, firmwareLog};
    ProgrammerUpdate programmerUpdate{link, firmwareLog};
    LocomotiveControl locomotive{link, status, power};
    AccessoryControl accessory{link, status};
    // The pages show every operation's outcome, whoever started it.
    QMetaObject::Connection locomotiveShown = QObject::connect(
        &locomotive, &LocomotiveControl::operated,
        [this](const OperateResult &result) { showOperateResult(result, locoLog, prompts); });
    QMetaObject::Connection accessoryShown = QObject::connect(
        &accessory, &AccessoryControl::operated,
        [this](const OperateResult &result) { showOperateResult(result, accessoryLog, prompts); });
};
