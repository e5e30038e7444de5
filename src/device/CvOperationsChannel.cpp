/*
 * Passes each CV read or write straight to the CV operations and maps the result's status to a
 * channel answer.
 */
#include "CvOperationsChannel.h"

#include "CvOperations.h"

namespace {

// A missing acknowledgement and no answer both become NoAnswer, and only Ok carries the value
// read.
CvAnswer answerOf(const CvResult &result)
{
    switch (result.status) {
    case CvStatus::Ok:
        return {CvAnswerStatus::Ok, result.value};
    case CvStatus::PowerRequired:
    case CvStatus::BadAddress:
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

CvAnswer CvOperationsChannel::read(int cv)
{
    return answerOf(m_operations.readCv(cv));
}

CvAnswer CvOperationsChannel::write(int cv, quint8 value)
{
    return answerOf(m_operations.writeCv(cv, value));
}
