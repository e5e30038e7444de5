#pragma once

#include <QList>
#include <QMetaType>

enum class DecoderType { MultiFunction, Accessory };

enum class CvAccess { Read, Write };

// Where a CV command goes: the decoder alone on the programming track, or one decoder on the
// main line, named by its address.
struct CvMode
{
    bool onMain = false;
    int address = 0;
    DecoderType decoderType = DecoderType::MultiFunction;

    static CvMode programmingTrack() { return {}; }
    static CvMode main(int address, DecoderType decoderType)
    {
        return {true, address, decoderType};
    }
};

// One CV to read or write, as a page or zub asks for it.
struct CvJob
{
    int cv = 0;
    // The value to write; unused by a read.
    quint8 value = 0;
    CvAccess access = CvAccess::Read;
    CvMode mode;

    static CvJob read(int cv, CvMode mode = {}) { return {cv, 0, CvAccess::Read, mode}; }
    static CvJob write(int cv, quint8 value, CvMode mode = {})
    {
        return {cv, value, CvAccess::Write, mode};
    }
    bool isRead() const { return access == CvAccess::Read; }
};

// How a CV job ended.
enum class CvStatus {
    Ok,
    // Refused before anything was sent: track power is off, or (programming track) a
    // locomotive is running.
    PowerRequired,
    // Refused: the on-main write has no decoder address to go to.
    BadAddress,
    // Refused: a read needs the programming track.
    ReadOnMain,
    // No answer: the Programmer did not acknowledge the command.
    NotAcknowledged,
    // No answer: the command was acknowledged but no reply came.
    NoAnswer,
    // The reply did not report success.
    Busy,
    Cancelled,
    // A batch ended before it reached this CV.
    NotSent,
};

struct CvOutcome
{
    int cv = 0;
    CvStatus status = CvStatus::NotSent;
    // The value read (reads), or the value written (writes that were taken).
    quint8 value = 0;

    bool isOk() const { return status == CvStatus::Ok; }
    bool isRefused() const
    {
        return status == CvStatus::PowerRequired || status == CvStatus::BadAddress ||
               status == CvStatus::ReadOnMain;
    }
    // Neither an acknowledgement nor a reply came back.
    bool isUnanswered() const
    {
        return status == CvStatus::NotAcknowledged || status == CvStatus::NoAnswer;
    }
};

// Why a batch of jobs ended.
enum class CvBatchEnd {
    Completed,
    Cancelled,
    // The port failed; nothing more could be sent.
    PortLost,
    // Several CVs in a row got no answer at all.
    ProgrammerSilent,
};

struct CvBatchOutcome
{
    // One per job, in the jobs' order: the last attempt's outcome, or NotSent.
    QList<CvOutcome> outcomes;
    CvBatchEnd end = CvBatchEnd::Completed;

    // The CVs whose job did not end in success.
    QList<int> failedCvs() const
    {
        QList<int> cvs;
        for (const CvOutcome &outcome : outcomes) {
            if (!outcome.isOk())
                cvs.append(outcome.cv);
        }
        return cvs;
    }
};

Q_DECLARE_METATYPE(CvJob)
Q_DECLARE_METATYPE(CvOutcome)
