#pragma once

#include "CvChannel.h"
#include "DecoderCvs.h"

#include <QList>
#include <QMap>

#include <functional>

// The CVs a "Read Decoder" got, and those it did not.
struct IdentityReadResult
{
    CvValues values;
    // CVs that did not answer, and how they ended.
    QMap<int, CvAnswerStatus> unread;
    bool cancelled = false;
};

// Reads the identity CVs (and CV 9 when CV 29 says the decoder is an accessory decoder), then
// the extra CVs asked for (those of a file to compare with) that are not among them. A CV that
// does not answer is noted and the read goes on; Cancel ends it. progress(done, total) follows
// each CV.
IdentityReadResult readIdentityCvs(CvChannel &channel, const QList<int> &extraCvs = {},
                                   const std::function<void(int, int)> &progress = {});
