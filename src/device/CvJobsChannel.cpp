/*
 * Runs each CV read or write as a single CV job through the runner and folds the job's outcome
 * into a channel answer.
 */
#include "CvJobsChannel.h"

#include "CvJobRunner.h"

namespace {

// Power, address, read-on-main and not-sent outcomes all become Refused, and a missing
// acknowledgement counts as no answer. Only Ok carries the value.
CvAnswer answerOf(const CvOutcome &outcome)
{
    switch (outcome.status) {
    case CvStatus::Ok:
        return {CvAnswerStatus::Ok, outcome.value};
    case CvStatus::PowerRequired:
    case CvStatus::BadAddress:
    case CvStatus::ReadOnMain:
    case CvStatus::NotSent:
        return {CvAnswerStatus::Refused};
    case CvStatus::NotAcknowledged:
    case CvStatus::NoAnswer:
        return {CvAnswerStatus::NoAnswer};
    case CvStatus::Busy:
        return {CvAnswerStatus::Busy};
    case CvStatus::Cancelled:
        return {CvAnswerStatus::Cancelled};
    }
    // An unlisted status gives the default answer, NoAnswer.
    return {};
}

} // namespace

CvAnswer CvJobsChannel::read(int cv)
{
    return answerOf(m_jobs.runOne(CvJob::read(cv)));
}

CvAnswer CvJobsChannel::write(int cv, quint8 value)
{
    return answerOf(m_jobs.runOne(CvJob::write(cv, value)));
}
