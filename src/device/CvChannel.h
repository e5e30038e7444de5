#pragma once

#include <QString>
#include <QtGlobal>

// How one CV read or write on the programming track ended.
enum class CvAnswerStatus { Ok, NoAnswer, Busy, Refused, Cancelled };

struct CvAnswer
{
    CvAnswerStatus status = CvAnswerStatus::NoAnswer;
    // The value read (reads only).
    quint8 value = 0;

    bool isOk() const { return status == CvAnswerStatus::Ok; }
    bool operator==(const CvAnswer &) const = default;
};

// In words, as a report quotes it: "ok", "no answer", "busy", "refused", "cancelled".
QString describeCvAnswer(CvAnswerStatus status);

// One CV at a time on the programming track: what the decoder plans run on.
class CvChannel
{
public:
    virtual ~CvChannel() = default;

    virtual CvAnswer read(int cv) = 0;
    virtual CvAnswer write(int cv, quint8 value) = 0;
};
