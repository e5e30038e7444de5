/*
 * Carries out two plans over a CV channel: setting a locomotive address and changing CV 29. Both
 * read CV 29 first. A failed read stops the plan before anything is written and keeps the read
 * status. The writes then go through runVerifiedWrites together with CV 29's value as read, and a
 * report that is not ok turns the status into WriteFailed. summary() turns any result into one log
 * line.
 */
#include "DecoderProgramming.h"

#include "DecoderCvs.h"

namespace {

using Status = ProgrammingResult::Status;

// The first step of both plans: CV 29 as the decoder holds it now.
ProgrammingResult readConfiguration(CvChannel &channel)
{
    // The result starts as Done and keeps that status unless a later step changes it.
    ProgrammingResult result;
    const CvAnswer answer = channel.read(DecoderCv::kConfiguration);
    if (!answer.isOk()) {
        result.status = Status::ConfigurationUnread;
        result.readStatus = answer.status;
        return result;
    }
    result.configurationBefore = answer.value;
    return result;
}

void runWrites(CvChannel &channel, const QList<CvWrite> &writes, ProgrammingResult &result)
{
    // Precondition: configurationBefore is set, because readConfiguration succeeded. CV 29 as read
    // is passed along as the map {29: value}.
    result.report = runVerifiedWrites(channel, writes,
                                      {{DecoderCv::kConfiguration, *result.configurationBefore}});
    if (!result.report.isOk())
        result.status = Status::WriteFailed;
}

} // namespace

QString ProgrammingResult::summary() const
{
    switch (status) {
    case Status::Done:
        return QStringLiteral("Done");
    case Status::ConfigurationUnread:
        return QStringLiteral("CV 29 could not be read (%1); nothing was written")
            .arg(describeCvAnswer(readStatus));
    case Status::AccessoryDecoder:
        return QStringLiteral("The decoder is an accessory decoder (CV 29 bit 7); nothing was "
                              "written");
    case Status::BadAddress:
        return QStringLiteral("An address is %1 to %2, a short one %1 to %3; nothing was written")
            .arg(LocomotiveAddress::kLowest)
            .arg(LocomotiveAddress::kHighest)
            .arg(LocomotiveAddress::kHighestShort);
    case Status::WriteFailed:
        // failedCv() falls back to 0 when the report names no CV, which gives "CV 0".
        if (report.wasCancelled())
            return QStringLiteral("Cancelled at CV %1").arg(report.failedCv().value_or(0));
        return QStringLiteral("Verify failed at CV %1").arg(report.failedCv().value_or(0));
    }
    return {};
}

ProgrammingResult setDecoderAddress(CvChannel &channel, int address, AddressPlan::Form form)
{
    // The address is checked before any CV traffic, so a refused result has no configurationBefore
    // and readStatus stays Ok.
    if (!AddressPlan::fits(address, form)) {
        ProgrammingResult refused;
        refused.status = Status::BadAddress;
        return refused;
    }
    ProgrammingResult result = readConfiguration(channel);
    if (!result.configurationBefore)
        return result;
    // Bit 7 of the CV 29 just read stops the plan, and nothing is written.
    if (*result.configurationBefore & ConfigurationBit::kAccessoryDecoder) {
        result.status = Status::AccessoryDecoder;
        return result;
    }
    runWrites(channel, AddressPlan::writesFor(address, form, *result.configurationBefore), result);
    return result;
}

ProgrammingResult changeConfiguration(CvChannel &channel, const ConfigurationChange &change)
{
    ProgrammingResult result = readConfiguration(channel);
    if (!result.configurationBefore)
        return result;
    // Example: CV 29 holds 0x06 and the change sets 0x01, so 0x07 is written. If CV 29 already
    // holds 0x07, nothing is written and the status stays Done.
    const quint8 wanted = change.appliedTo(*result.configurationBefore);
    // A CV 29 that already holds the change is left alone: the read just confirmed it.
    if (wanted != *result.configurationBefore)
        runWrites(channel, {{DecoderCv::kConfiguration, wanted}}, result);
    return result;
}
