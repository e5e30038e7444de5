/*
 * Turns how a CV read or write ended into the word a report quotes, one word per status.
 */
#include "CvChannel.h"

QString describeCvAnswer(CvAnswerStatus status)
{
    switch (status) {
    case CvAnswerStatus::Ok:
        return QStringLiteral("ok");
    case CvAnswerStatus::NoAnswer:
        return QStringLiteral("no answer");
    case CvAnswerStatus::Busy:
        return QStringLiteral("busy");
    case CvAnswerStatus::Refused:
        return QStringLiteral("refused");
    case CvAnswerStatus::Cancelled:
        return QStringLiteral("cancelled");
    }
    // A value outside the enum gets an empty string.
    return {};
}
