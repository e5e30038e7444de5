#pragma once

#include "AddressPlan.h"
#include "CvChannel.h"
#include "DecoderCvs.h"

#include <QList>
#include <QStringList>

#include <optional>

// What one CV of a plan holds once the plan has run.
struct CvHeld
{
    enum class Fate {
        Verified,   // read back as written
        Differs,    // read back, holding something else
        Unknown,    // written (or tried), but not read back
        NotWritten, // a CV before it failed, so this one was left as it was
    };

    int cv = 0;
    quint8 intended = 0;
    Fate fate = Fate::NotWritten;
    // What the decoder holds, as far as it is known.
    std::optional<quint8> holds;
    CvAnswerStatus writeStatus = CvAnswerStatus::Ok;
    CvAnswerStatus readStatus = CvAnswerStatus::Ok;

    // "CV 17 = 210, verified", "CV 18: 103 written, reads back 0", ...
    QString text() const;
    bool operator==(const CvHeld &) const = default;
};

// The CVs of a plan and what each now holds.
struct WriteReport
{
    QList<CvHeld> cvs;

    bool isOk() const;
    // The CV whose write or verify failed, if one did.
    std::optional<int> failedCv() const;
    // The user cancelled the write or the read back of the failed CV.
    bool wasCancelled() const;
    QStringList lines() const;
};

// Writes each CV and reads it back before going on; the first that does not read back as
// written ends the plan and the CVs after it are left as they were (known: what they held before,
// where the caller read it).
WriteReport runVerifiedWrites(CvChannel &channel, const QList<CvWrite> &writes,
                              const CvValues &known = {});
