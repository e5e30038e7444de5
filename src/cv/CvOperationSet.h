#pragma once

#include "BatchControl.h"
#include "BurstWrite.h"
#include "CvFields.h"
#include "CvRangeOperations.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "CvTableBurstRows.h"
#include "DecoderAddresses.h"

class CvJobRunner;
class DeviceStatus;
class LineLog;
class ProgrammerLink;
class StatusPoll;
class TrackPower;
class UserPrompts;

// The CV page's operations over one table and one set of fields: single, range and burst, each
// building jobs for the device's one runner.
struct CvOperationSet
{
    CvOperationSet(ProgrammerLink &link, DeviceStatus &status, TrackPower &power, StatusPoll &poll,
                   CvJobRunner &runner, UserPrompts &prompts, LineLog &cvLog,
                   DecoderAddresses addresses)
        : single(runner, prompts, cvLog, table, fields, std::move(addresses)),
          range(status, prompts, cvLog, table, fields, single, runner, batch),
          burstRows(table, fields, single, batch, prompts, cvLog),
          burst(link, power, poll, prompts, cvLog, burstRows)
    {}

    CvTable table;
    CvFields fields;
    BatchControl batch;
    CvSingleOperations single;
    CvRangeOperations range;
    CvTableBurstRows burstRows;
    BurstWrite burst;
};
