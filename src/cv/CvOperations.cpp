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

} // namespace

CvOperations::CvOperations(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                           QObject *parent)
    : QObject(parent), m_link(link), m_status(status), m_power(power)
{}

void CvOperations::settle()
{
    m_link.clock().pump();
    m_link.pauseMs(kSettleMs);
}

CvResult CvOperations::finish(CvResult result)
{
    emit answered(result);
    return result;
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

CvResult CvOperations::unanswered(CvResult result)
{
    m_lateAnswerPossible = true;
    return result;
}

CvResult CvOperations::readCv(int cv)
{
    const LinkHold hold(m_link);
    if (!m_status.trackPowerOn) {
        m_power.powerOn();
        m_link.clock().pump();
        m_link.pauseMs(kPowerOnSettleMs);
    }
    settle();
    if (!m_status.trackPowerOn || m_status.engineRunning)
        return {CvStatus::PowerRequired};

    if (!letLateAnswersPass())
        return {CvStatus::Cancelled};
    if (!m_link.exchange(kReadCv, twoBytes(cv)))
        return unanswered({CvStatus::NotAcknowledged});
    emit accepted();

    const QByteArray reply = collectReply(m_link, kReadReplyLength, kReadReplyTicks);
    qCDebug(lcCv) << "read CV" << cv << "reply" << reply.toHex(' ');
    // A cut-off reply must not pass for a value read.
    if (m_link.isCancelRequested())
        return finish({CvStatus::Cancelled});
    if (reply.isEmpty())
        return finish(unanswered({CvStatus::NoAnswer}));
    if (reply.at(0) != kReadDone)
        return finish({CvStatus::Busy});
    // A short reply reads as 0, as if the rest of the buffer were still clear.
    const quint8 value = reply.size() > kReadValueIndex ? quint8(reply.at(kReadValueIndex)) : 0;
    return finish({CvStatus::Ok, value});
}

CvResult CvOperations::writeCv(int cv, int value)
{
    const LinkHold hold(m_link);
    settle();
    if (!m_status.trackPowerOn || m_status.engineRunning)
        return {CvStatus::PowerRequired};

    if (!letLateAnswersPass())
        return {CvStatus::Cancelled};
    if (!m_link.exchange(kWriteCv, twoBytes(cv) + char(value & 0xFF)))
        return unanswered({CvStatus::NotAcknowledged});
    emit accepted();

    const QByteArray reply = collectReply(m_link, kWriteReplyLength, kWriteReplyTicks);
    qCDebug(lcCv) << "write CV" << cv << "reply" << reply.toHex(' ');
    if (reply.isEmpty())
        return finish(unanswered({CvStatus::NoAnswer}));
    const CvResult result = finish({reply.at(0) == kWriteDone ? CvStatus::Ok : CvStatus::Busy});
    cycleTrackPower();
    return result;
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
    m_link.pauseMs(kPowerCycleOffMs);

    const CancelShield restorePower(m_link);
    m_status.lineIndicator = true;
    m_status.notifyChanged();
    if (m_link.exchange(kPowerOn)) {
        m_status.trackPowerOn = true;
        m_power.report(QStringLiteral("POWER ON"));
    }
    m_status.notifyChanged();
}

CvResult CvOperations::writeCvOnMain(int address, DecoderType decoderType, int cv, int value)
{
    const LinkHold hold(m_link);
    settle();
    if (!m_status.trackPowerOn)
        return {CvStatus::PowerRequired};
    // Address 0 would broadcast the write to every decoder on the track.
    if (address < 1)
        return {CvStatus::BadAddress};

    const quint8 flags = decoderType == DecoderType::Accessory ? kAccessoryAddressFlag : 0;
    if (!m_link.exchange(kWriteCvOnMain,
                         twoBytes(address, flags) + twoBytes(cv) + char(value & 0xFF)))
        return {CvStatus::NotAcknowledged};
    emit accepted();
    m_link.clock().pump();
    m_link.pauseMs(kOnMainWriteMs);
    return finish({CvStatus::Ok});
}
