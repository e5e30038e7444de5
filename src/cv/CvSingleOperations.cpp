#include "CvSingleOperations.h"

#include "CvFields.h"
#include "CvTable.h"
#include "DeviceStatus.h"
#include "LineLog.h"
#include "ProgrammerLink.h"
#include "PumpingWait.h"
#include "TrackPower.h"
#include "UserPrompts.h"

Q_LOGGING_CATEGORY(lcCv, "zub.cv", QtInfoMsg)

namespace {

constexpr int kSettleMs = 100;
constexpr quint8 kReadDone = 'd';
constexpr quint8 kWriteDone = 'a';
constexpr int kReadValueIndex = 4;
constexpr quint8 kAccessoryAddressFlag = 0x80;

QByteArray twoBytes(int number, quint8 highFlags = 0)
{
    QByteArray bytes;
    bytes.append(char(quint8(number / 256) | highFlags)).append(char(number % 256));
    return bytes;
}

} // namespace

CvSingleOperations::CvSingleOperations(ProgrammerLink &link, DeviceStatus &status,
                                       TrackPower &power, UserPrompts &prompts, LineLog &cvLog,
                                       CvTable &table, CvFields &fields, DecoderAddresses addresses,
                                       QObject *parent)
    : QObject(parent), m_link(link), m_status(status), m_power(power), m_prompts(prompts),
      m_cvLog(cvLog), m_table(table), m_fields(fields), m_addresses(std::move(addresses))
{}

std::optional<int> CvSingleOperations::cvToUse()
{
    const std::optional<int> cv = m_fields.cvNumber();
    if (cv && *cv >= 1 && *cv <= kHighestCv)
        return cv;
    m_prompts.message(QStringLiteral("CV Number must be a number from 1 to %1").arg(kHighestCv));
    return std::nullopt;
}

void CvSingleOperations::takeLinkAfterSettling()
{
    m_link.setLinkBusy(true);
    m_link.clock().pump();
    m_link.clock().sleep(kSettleMs);
}

QByteArray CvSingleOperations::collectReply(int maxBytes, int tickLimit)
{
    QByteArray reply;
    m_link.startReplyWait();
    while (true) {
        quint8 byte = 0;
        if (m_link.LinkRead(byte) == 1)
            reply.append(char(byte));
        m_link.clock().pump();
        if (m_link.CancelRequested() || m_link.ReplyTicks() > tickLimit || reply.size() >= maxBytes)
            break;
    }
    m_link.stopReplyWait();
    return reply;
}

void CvSingleOperations::ReadCV()
{
    if (!m_fields.programmingTrackMode()) {
        m_prompts.message(QStringLiteral("In POM mode CV Read not available"));
        return;
    }
    const std::optional<int> cv = cvToUse();
    if (!cv)
        return;
    if (!m_status.TrackPowerOn) {
        m_power.PowerOn();
        m_link.clock().pump();
        waitPumping(m_link.clock(), kPowerOnSettleMs);
    }
    takeLinkAfterSettling();
    if (!m_status.TrackPowerOn || m_status.EngineRunning) {
        m_prompts.message(QStringLiteral("First Enable DCC or Stop Runing Engine"));
        m_link.setLinkBusy(false);
        return;
    }

    m_link.setCancelRequested(false);
    m_lastCvOpOk = false;
    if (!m_link.CommandExchange({'C', true, 10, 10, QByteArrayLiteral("c")}, twoBytes(*cv))) {
        m_link.setLinkBusy(false);
        return;
    }

    m_cvLog.addLine(QStringLiteral("Read CV ") + m_fields.cvNumberText());
    const QByteArray reply = collectReply(kReadReplyLength, kReadReplyTicks);
    if (m_link.CancelRequested()) {
        // A cut-off reply must not pass for a value read.
        m_cvLog.addLine(QStringLiteral("Cancelled"));
    } else if (reply.isEmpty()) {
        m_cvLog.addLine(QStringLiteral("NACK"));
    } else if (quint8(reply.at(0)) != kReadDone) {
        m_fields.setValueText(QLatin1String(CvFields::kNoReply));
        m_cvLog.addLine(QStringLiteral("Busy"));
    } else {
        // A short reply reads as 0, as if the rest of the buffer were still clear.
        const quint8 value = reply.size() > kReadValueIndex ? quint8(reply.at(kReadValueIndex)) : 0;
        m_fields.setValueText(QString::number(value));
        m_lastCvOpOk = true;
        m_cvLog.addLine(QStringLiteral("Done"));
        m_table.setValue(*cv, m_fields.valueText());
    }
    qCDebug(lcCv) << "read CV" << *cv << "reply" << reply.toHex(' ') << "ok" << m_lastCvOpOk;
    m_link.setLinkBusy(false);
}

void CvSingleOperations::WriteCV()
{
    const std::optional<int> cv = cvToUse();
    if (!cv)
        return;
    const std::optional<int> value = m_fields.value();
    if (!value) {
        m_prompts.message(QStringLiteral("Value must be a number"));
        return;
    }
    if (m_fields.programmingTrackMode())
        writeOnProgrammingTrack(*cv, *value);
    else
        writeOnMain(*cv, *value);
}

void CvSingleOperations::writeOnProgrammingTrack(int cv, int value)
{
    takeLinkAfterSettling();
    if (!m_status.TrackPowerOn || m_status.EngineRunning) {
        m_prompts.message(QStringLiteral("First Enable DCC or Stop Runing Engine"));
        m_link.setLinkBusy(false);
        return;
    }

    m_link.setCancelRequested(false);
    m_lastCvOpOk = false;
    const QByteArray operands = twoBytes(cv) + char(value & 0xFF);
    if (!m_link.CommandExchange({'W', false, 20, 20, QByteArrayLiteral("w")}, operands)) {
        m_link.setLinkBusy(false);
        return;
    }
    m_cvLog.addLine(QStringLiteral("Write CV"));

    const QByteArray reply = collectReply(kWriteReplyLength, kWriteReplyTicks);
    if (reply.isEmpty()) {
        m_cvLog.addLine(QStringLiteral("NACK"));
    } else {
        if (quint8(reply.at(0)) == kWriteDone) {
            m_cvLog.addLine(QStringLiteral("Write CV:") + m_fields.cvNumberText() +
                            QStringLiteral(" Value:") + m_fields.valueText());
            m_lastCvOpOk = true;
        } else {
            m_cvLog.addLine(QStringLiteral("Busy"));
        }
        cycleTrackPower();
    }
    qCDebug(lcCv) << "write CV" << cv << "reply" << reply.toHex(' ') << "ok" << m_lastCvOpOk;

    m_table.setValue(cv, m_fields.valueText());
    m_link.clock().pump();
    m_link.setLinkBusy(false);
}

// The decoder takes a programmed value only after a power cycle; the Programmer's reset that
// the Power Off button adds is not wanted here.
void CvSingleOperations::cycleTrackPower()
{
    m_link.clock().pump();
    m_link.setCancelRequested(false);
    m_status.LineIndicator = false;
    m_status.notifyChanged();
    if (m_link.CommandExchange({'F', true, 4, 4, QByteArrayLiteral("f")})) {
        m_status.TrackPowerOn = false;
        m_power.log().addLine(QStringLiteral("POWER OFF"));
    }
    waitPumping(m_link.clock(), kPowerCycleOffMs);

    m_link.setCancelRequested(false);
    m_status.LineIndicator = true;
    m_status.notifyChanged();
    if (m_link.CommandExchange({'D', true, 2, 2, QByteArrayLiteral("d")})) {
        m_status.TrackPowerOn = true;
        m_power.log().addLine(QStringLiteral("POWER ON"));
    }
    m_status.notifyChanged();
}

void CvSingleOperations::writeOnMain(int cv, int value)
{
    takeLinkAfterSettling();
    if (!m_status.TrackPowerOn) {
        m_prompts.message(QStringLiteral("First Enable DCC or Stop Runing Engine"));
        m_link.setLinkBusy(false);
        return;
    }
    const bool multiFunction = m_fields.multiFunctionDecoder();
    const int address = multiFunction ? m_addresses.locomotive() : m_addresses.accessory();
    // Address 0 would broadcast the write to every decoder on the track.
    if (address < 1) {
        m_prompts.message(QStringLiteral("Decoder address must be a number above 0"));
        m_link.setLinkBusy(false);
        return;
    }

    m_link.setCancelRequested(false);
    m_lastCvOpOk = false;
    const QByteArray operands = twoBytes(address, multiFunction ? 0 : kAccessoryAddressFlag) +
                                twoBytes(cv) + char(value & 0xFF);
    if (!m_link.CommandExchange({'M', false, 20, 20, QByteArrayLiteral("m")}, operands)) {
        m_link.setLinkBusy(false);
        return;
    }
    m_cvLog.addLine(QStringLiteral("Write CV POM mode"));
    m_link.clock().pump();
    waitPumping(m_link.clock(), kOnMainWriteMs);

    m_cvLog.addLine(QStringLiteral("At address:") + QString::number(address) +
                    QStringLiteral(" Write CV:") + m_fields.cvNumberText() +
                    QStringLiteral(" Value:") + m_fields.valueText());
    m_lastCvOpOk = true;
    m_link.setLinkBusy(false);
}
