#pragma once

#include "AddressPlan.h"
#include "ConfigurationBits.h"
#include "CvChannel.h"
#include "VerifiedWrites.h"

#include <QString>

// How a change of a decoder's address or configuration ended.
struct ProgrammingResult
{
    enum class Status {
        Done,
        // CV 29 could not be read, so nothing was written (readStatus says why).
        ConfigurationUnread,
        // The decoder says it is an accessory decoder: locomotive addresses are not its own.
        AccessoryDecoder,
        // The address does not fit the form asked for (a short address above 127).
        BadAddress,
        // A write or its verify failed; the report says what the decoder now holds.
        WriteFailed,
    };

    Status status = Status::Done;
    CvAnswerStatus readStatus = CvAnswerStatus::Ok;
    // CV 29 as read before anything was written.
    std::optional<quint8> configurationBefore;
    WriteReport report;

    bool isOk() const { return status == Status::Done; }
    // One line for the log: what went wrong, or "Done".
    QString summary() const;
};

// Reads CV 29, then writes the address CVs and CV 29 with verification.
ProgrammingResult setDecoderAddress(CvChannel &channel, int address, AddressPlan::Form form);
// Reads CV 29, then writes it back with the change applied, verified.
ProgrammingResult changeConfiguration(CvChannel &channel, const ConfigurationChange &change);
