/*
 * Writes a plan's CVs in order through the channel and reads each one back. runVerifiedWrites
 * records one CvHeld per planned CV, and WriteReport and CvHeld turn those records into a pass or
 * fail verdict and report lines. Once one CV is not verified, the later ones are only recorded as
 * not written, with their earlier value taken from known where the caller gave it.
 */
#include "VerifiedWrites.h"

namespace {

// The fate comes only from the read back: a failed read leaves Unknown even when the write
// answered Ok. Writing 210 and reading 0 gives Differs with holds set to 0.
CvHeld written(const CvWrite &write, CvAnswerStatus writeStatus, const CvAnswer &readBack)
{
    CvHeld held{write.cv,     write.value, CvHeld::Fate::Unknown,
                std::nullopt, writeStatus, readBack.status};
    if (!readBack.isOk())
        return held;
    held.holds = readBack.value;
    held.fate = readBack.value == write.value ? CvHeld::Fate::Verified : CvHeld::Fate::Differs;
    return held;
}

// A read or write that did not end well, as the report's lines say it.
QString howItEnded(CvAnswerStatus status)
{
    switch (status) {
    case CvAnswerStatus::NoAnswer:
        return QStringLiteral("got no answer");
    case CvAnswerStatus::Busy:
        return QStringLiteral("answered busy");
    case CvAnswerStatus::Refused:
        return QStringLiteral("was refused");
    case CvAnswerStatus::Cancelled:
        return QStringLiteral("was cancelled");
    case CvAnswerStatus::Ok:
        break;
    }
    // Ok falls back to describeCvAnswer. The other cases use the report's own phrasing.
    return describeCvAnswer(status);
}

} // namespace

QString CvHeld::text() const
{
    const QString writeText = writeStatus == CvAnswerStatus::Ok
                                  ? QStringLiteral("CV %1: %2 written").arg(cv).arg(intended)
                                  : QStringLiteral("CV %1: write of %2 %3")
                                        .arg(cv)
                                        .arg(intended)
                                        .arg(howItEnded(writeStatus));
    switch (fate) {
    case Fate::Verified:
        return QStringLiteral("CV %1 = %2, verified").arg(cv).arg(intended);
    case Fate::Differs:
        // written() sets Differs only together with holds.
        return QStringLiteral("%1, reads back %2").arg(writeText).arg(*holds);
    case Fate::Unknown:
        // A cancelled write was never read back, because runVerifiedWrites skips the read, so no
        // read status is named.
        if (writeStatus == CvAnswerStatus::Cancelled)
            return QStringLiteral("%1, value unknown").arg(writeText);
        return QStringLiteral("%1, read back %2, value unknown")
            .arg(writeText, howItEnded(readStatus));
    case Fate::NotWritten:
        if (holds)
            return QStringLiteral("CV %1: not written, holds %2").arg(cv).arg(*holds);
        return QStringLiteral("CV %1: not written").arg(cv);
    }
    return {};
}

bool WriteReport::isOk() const
{
    return !failedCv().has_value();
}

std::optional<int> WriteReport::failedCv() const
{
    // The first CV that is not verified is the one that failed, because every CV after it is
    // NotWritten.
    for (const CvHeld &held : cvs) {
        if (held.fate != CvHeld::Fate::Verified)
            return held.cv;
    }
    return std::nullopt;
}

bool WriteReport::wasCancelled() const
{
    // Only the failed CV can carry Cancelled. NotWritten entries keep the default Ok statuses.
    return std::any_of(cvs.begin(), cvs.end(), [](const CvHeld &held) {
        return held.writeStatus == CvAnswerStatus::Cancelled ||
               held.readStatus == CvAnswerStatus::Cancelled;
    });
}

QStringList WriteReport::lines() const
{
    QStringList lines;
    for (const CvHeld &held : cvs)
        lines << held.text();
    return lines;
}

WriteReport runVerifiedWrites(CvChannel &channel, const QList<CvWrite> &writes,
                              const CvValues &known)
{
    WriteReport report;
    bool failed = false;
    for (const CvWrite &write : writes) {
        if (failed) {
            CvHeld left{write.cv, write.value, CvHeld::Fate::NotWritten, std::nullopt};
            if (known.contains(write.cv))
                left.holds = known.value(write.cv);
            report.cvs.append(left);
            continue;
        }
        const CvAnswer writeAnswer = channel.write(write.cv, write.value);
        // A cancelled write is not followed by more traffic: the user asked it to stop.
        const CvAnswer readBack = writeAnswer.status == CvAnswerStatus::Cancelled
                                      ? CvAnswer{CvAnswerStatus::Cancelled}
                                      : channel.read(write.cv);
        report.cvs.append(written(write, writeAnswer.status, readBack));
        // Any fate other than Verified stops the writes after this one, including Unknown after a
        // failed read.
        failed = report.cvs.constLast().fate != CvHeld::Fate::Verified;
    }
    return report;
}
