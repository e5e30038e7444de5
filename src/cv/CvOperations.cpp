#include "CvOperations.h"

#include "DeviceStatus.h"
#include "LineLog.h"
#include "ProgrammerLink.h"
#include "TrackPower.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCv)

namespace {

using namespace ProgrammerCommands;

constexpr int kSettleMs = 100;
constexpr quint8 kAccessoryAddressFlag = 0x80;

QByteArray twoBytes(int number, quint8 highFlags = 0)
{
    QByteArray bytes;
    bytes.append(char(quint8(number / 256) | highFlags)).append(char(number % 256));
    return bytes;
}

QByteArray collectReply(ProgrammerLink &link, int maxBytes, int tickLimit)
{
    WaitFor request;
    request.byteCount = maxBytes;
    request.tickLimit = tickLimit;
    return link.wait(request).bytes;
}

CvOutcome outcomeOf(const CvJob &job, CvStatus status, quint8 value = 0)
{
    return {job.cv, status, value};
}

} // namespace

CvOperations::CvOperations(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                           QObject *parent)
    : QObject(parent), m_link(link), m_status(status), m_power(power)
{}

CvOutcome CvOperations::run(const CvJob &job)
{
    const LinkHold hold(m_link);
    if (job.isRead())
        return job.mode.onMain ? outcomeOf(job, CvStatus::ReadOnMain) : read(job);
    return job.mode.onMain ? writeOnMain(job) : writeOnProgrammingTrack(job);
}

bool CvOperations::pause(int ms)
{
    m_link.clock().pump();
    WaitFor request;
    request.readBytes = false;
    request.timeLimitMs = ms;
    return m_link.wait(request).end != WaitEnd::Cancelled;
}

bool CvOperations::settle()
{
    return pause(kSettleMs);
}

CvOutcome CvOperations::finish(const CvJob &job, CvOutcome outcome)
{
    emit answered(job, outcome);
    return outcome;
}

bool CvOperations::letLateAnswersPass()
{
    if (!m_lateAnswerPossible)
        return true;
    if (!m_link.awaitQuiet(kLateAnswerQuietMs, kLateAnswerLimitMs)) {
        // A cancelled wait leaves late answers possible for the next command.
        if (m_link.isCancelRequested())
            return false;
        qCDebug(lcCv) << "the line did not fall quiet after an unanswered command";
    }
    m_lateAnswerPossible = false;
    return true;
}

CvOutcome CvOperations::unanswered(CvOutcome outcome)
{
    m_lateAnswerPossible = true;
    return outcome;
}

CvOutcome CvOperations::read(const CvJob &job)
{
    if (!m_status.trackPowerOn) {
        m_power.powerOn();
        if (!pause(kPowerOnSettleMs))
            return outcomeOf(job, CvStatus::Cancelled);
    }
    if (!settle())
        return outcomeOf(job, CvStatus::Cancelled);
    if (!m_status.trackPowerOn || m_status.engineRunning)
        return outcomeOf(job, CvStatus::PowerRequired);

    if (!letLateAnswersPass())
        return outcomeOf(job, CvStatus::Cancelled);
    if (!m_link.exchange(kReadCv, twoBytes(job.cv))) {
        // A command cut short by Cancel may still be answered after all.
        return unanswered(outcomeOf(job, m_link.isCancelRequested() ? CvStatus::Cancelled
                                                                    : CvStatus::NotAcknowledged));
    }
    emit accepted(job);

    const QByteArray reply = collectReply(m_link, kReadReplyLength, kReadReplyTicks);
    qCDebug(lcCv) << "read CV" << job.cv << "reply" << reply.toHex(' ');
    // A cut-off reply must not pass for a value read, and the rest of it may still come.
    if (m_link.isCancelRequested())
        return finish(job, unanswered(outcomeOf(job, CvStatus::Cancelled)));
    if (reply.isEmpty())
        return finish(job, unanswered(outcomeOf(job, CvStatus::NoAnswer)));
    if (reply.at(0) != kReadDone)
        return finish(job, outcomeOf(job, CvStatus::Busy));
    // A short reply reads as 0, as if the rest of the buffer were still clear.
    const quint8 value = reply.size() > kReadValueIndex ? quint8(reply.at(kReadValueIndex)) : 0;
    return finish(job, outcomeOf(job, CvStatus::Ok, value));
}

CvOutcome CvOperations::writeOnProgrammingTrack(const CvJob &job)
{
    if (!settle())
        return outcomeOf(job, CvStatus::Cancelled);
    if (!m_status.trackPowerOn || m_status.engineRunning)
        return outcomeOf(job, CvStatus::PowerRequired);

    if (!letLateAnswersPass())
        return outcomeOf(job, CvStatus::Cancelled);
    if (!m_link.exchange(kWriteCv, twoBytes(job.cv) + char(job.value))) {
        return unanswered(outcomeOf(job, m_link.isCancelRequested() ? CvStatus::Cancelled
                                                                    : CvStatus::NotAcknowledged));
    }
    emit accepted(job);

    const QByteArray reply = collectReply(m_link, kWriteReplyLength, kWriteReplyTicks);
    qCDebug(lcCv) << "write CV" << job.cv << "reply" << reply.toHex(' ');
    // The decoder may take the value after all; only a power cycle would make it count.
    if (m_link.isCancelRequested())
        return finish(job, unanswered(outcomeOf(job, CvStatus::Cancelled)));
    if (reply.isEmpty())
        return finish(job, unanswered(outcomeOf(job, CvStatus::NoAnswer)));
    const CvOutcome outcome =
        finish(job, reply.at(0) == kWriteDone ? outcomeOf(job, CvStatus::Ok, job.value)
                                              : outcomeOf(job, CvStatus::Busy));
    cycleTrackPower();
    return outcome;
}

// The Programmer's reset that the Power Off button adds is not wanted here.
void CvOperations::cycleTrackPower()
{
    m_link.clock().pump();
    m_status.lineIndicator = false;
    m_status.notifyChanged();
    if (m_link.exchange(kPowerOff)) {
        m_status.trackPowerOn = false;
        m_power.report(QStringLiteral("POWER OFF"));
    }
    // A Cancel shortens the off time; the power still comes back on.
    pause(kPowerCycleOffMs);

    const CancelShield restorePower(m_link);
    m_status.lineIndicator = true;
    m_status.notifyChanged();
    if (m_link.exchange(kPowerOn)) {
        m_status.trackPowerOn = true;
        m_power.report(QStringLiteral("POWER ON"));
    }
    m_status.notifyChanged();
}

CvOutcome CvOperations::writeOnMain(const CvJob &job)
{
    if (!settle())
        return outcomeOf(job, CvStatus::Cancelled);
    if (!m_status.trackPowerOn)
        return outcomeOf(job, CvStatus::PowerRequired);
    // Address 0 would broadcast the write to every decoder on the track.
    if (job.mode.address < 1)
        return outcomeOf(job, CvStatus::BadAddress);

    const quint8 flags = job.mode.decoderType == DecoderType::Accessory ? kAccessoryAddressFlag : 0;
    if (!m_link.exchange(kWriteCvOnMain,
                         twoBytes(job.mode.address, flags) + twoBytes(job.cv) + char(job.value)))
        return outcomeOf(job, m_link.isCancelRequested() ? CvStatus::Cancelled
                                                         : CvStatus::NotAcknowledged);
    emit accepted(job);
    // The decoder has the command; the wait only keeps the next one off its heels.
    if (!pause(kOnMainWriteMs))
        return finish(job, outcomeOf(job, CvStatus::Cancelled));
    return finish(job, outcomeOf(job, CvStatus::Ok, job.value));
}
