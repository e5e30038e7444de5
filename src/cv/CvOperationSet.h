#pragma once

#include "BatchControl.h"
#include "BurstWrite.h"
#include "CvFields.h"
#include "CvOperations.h"
#include "CvRangeOperations.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "CvTableBurstRows.h"
#include "DecoderAddresses.h"

class DeviceStatus;
class LineLog;
class ProgrammerLink;
class StatusPoll;
class TrackPower;
class UserPrompts;

// The CV operations wired together over one table and one set of fields: single, range and
// burst, as the CV page and zub both use them.
struct CvOperationSet
{
    CvOperationSet(ProgrammerLink &link, DeviceStatus &status, TrackPower &power, StatusPoll &poll,
                   UserPrompts &prompts, LineLog &cvLog, DecoderAddresses addresses)
        : operations(link, status, power),
          single(operations, prompts, cvLog, table, fields, std::move(addresses)),
          range(link, status, prompts, cvLog, table, fields, single, batch),
          burstRows(table, fields, single, batch, prompts, cvLog),
          burst(link, power, poll, prompts, cvLog, burstRows)
    {}

    CvTable table;
    CvFields fields;
    BatchControl batch;
    CvOperations operations;
    CvSingleOperations single;
    CvRangeOperations range;
    CvTableBurstRows burstRows;
    BurstWrite burst;
};
