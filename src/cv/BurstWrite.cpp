/*
 * Runs a burst write as a chain of steps that each return false to stop the rest. It claims the
 * rows, stops the status poll, and checks the identity CV against our maker id. It then powers the
 * track off, starts the bootloader, waits for its prompt, and shakes hands. Only then does it send
 * each row as a four-byte record and close the exchange. After the chain, the link's cancel and
 * port-failure flags decide the outcome's end, and the rows are finished whenever begin succeeded.
 */
#include "BurstWrite.h"

#include "BurstRows.h"
#include "DecoderIdentity.h"
#include "LineLog.h"
#include "ProgrammerLink.h"
#include "StatusPoll.h"
#include "TrackPower.h"
#include "UserPrompts.h"

using namespace ProgrammerCommands::Burst;

BurstWrite::BurstWrite(ProgrammerLink &link, TrackPower &power, StatusPoll &poll,
                       UserPrompts &prompts, LineLog &cvLog, BurstRows &rows, QObject *parent)
    : QObject(parent), m_link(link), m_power(power), m_poll(poll), m_prompts(prompts),
      m_cvLog(cvLog), m_rows(rows)
{}

QByteArray BurstWrite::record(int cvNumber, int value)
{
    // CV numbers start at 1 on the wire at 0. For example, CV 300 gives index 299 = 0x012B, so
    // high 0x01 and low 0x2B; value 5 then gives checksum 0x01 + 0x2B + 0x05 = 0x31, kept modulo
    // 256.
    const quint16 index = quint16(cvNumber - 1);
    const quint8 high = quint8(index >> 8);
    const quint8 low = quint8(index & 0xFF);
    const quint8 byte = quint8(value & 0xFF);
    const quint8 checksum = quint8(high + low + byte);
    QByteArray bytes;
    bytes.append(char(high)).append(char(low)).append(char(byte)).append(char(checksum));
    return bytes;
}

bool BurstWrite::stopping() const
{
    return m_link.isCancelRequested();
}

CvBatchOutcome BurstWrite::burstWriteRange()
{
    CvBatchOutcome outcome;
    if (!m_rows.begin())
        return outcome;
    const LinkHold hold(m_link);
    m_poll.stop();
    // Short-circuit order: the records are written and the exchange closed only when all three
    // earlier steps succeeded.
    if (identifyDecoder() && enterBootloader() && handshake()) {
        writeRecords(outcome);
        closeExchange();
    }
    // Cancel is checked first, so a run both cancelled and cut off by a failed port reports
    // Cancelled.
    if (m_link.isCancelRequested())
        outcome.end = CvBatchEnd::Cancelled;
    else if (m_link.isPortFailed())
        outcome.end = CvBatchEnd::PortLost;
    // A port lost on the way keeps the poll stopped until the port is opened again.
    if (!m_link.isPortFailed())
        m_poll.start();
    m_rows.finish();
    return outcome;
}

bool BurstWrite::identifyDecoder()
{
    const QString maker = m_rows.readIdentity(kIdentityCv);
    m_link.clock().pump();
    // The identity is compared as the shown text, so "NR", empty text or any other maker stops the
    // run before the track is powered off.
    if (maker != QString::number(OwnMakerId)) {
        m_prompts.message(QStringLiteral("Zub Device not found!"));
        return false;
    }
    return !stopping();
}

bool BurstWrite::awaitLetter(char letter, int limitMs)
{
    WaitFor request;
    request.letters = QByteArray(1, letter);
    request.timeLimitMs = limitMs;
    return m_link.wait(request).sawLetter();
}

bool BurstWrite::enterBootloader()
{
    m_link.discardBuffers(true, true);
    m_power.powerOff();
    // The command to enter the bootloader is sent only after this pause following power-off, and
    // not at all if the user cancelled meanwhile.
    m_link.pauseMs(kAfterPowerOffMs);
    m_link.clock().pump();
    if (stopping())
        return false;

    m_link.send(ProgrammerCommands::kEnterBootloader);
    if (!awaitLetter(kEnterAck, kBootloaderAnswerMs)) {
        // No message after a Cancel: the user already knows why nothing answered.
        if (!stopping())
            m_prompts.message(QStringLiteral("Decoder bootloader did not answer"));
        return false;
    }
    return awaitPrompt();
}

bool BurstWrite::awaitPrompt()
{
    m_cvLog.addLine(QStringLiteral("Wait For Device"));
    WaitFor request;
    request.letters = QByteArray(1, kPrompt);
    request.tickLimit = kPromptTicks;
    const WaitResult result = m_link.wait(request);
    // The prompt must come before the tick limit; a prompt seen only on the last allowed tick
    // still counts as failure.
    return result.sawLetter() && result.ticks < kPromptTicks;
}

bool BurstWrite::handshake()
{
    m_link.discardBuffers(true, true);
    m_link.send(ProgrammerCommands::Bootloader::kBurstOpen);
    m_link.pauseMs(kHandshakeDelayMs);
    // The decoder must answer first with kOpenAck and then with kReady; a wrong first byte gets a
    // message, a wrong second one just returns false.
    if (m_link.awaitByte(kHandshakeAnswerMs) != quint8(kOpenAck)) {
        m_prompts.message(QStringLiteral("Decoder don't match !!!"));
        return false;
    }
    return m_link.awaitByte(kHandshakeAnswerMs) == quint8(kReady);
}

void BurstWrite::writeRecords(CvBatchOutcome &outcome)
{
    if (!m_rows.takeRows())
        return;
    int failures = 0;
    // failures is shared by all rows and reset on each answered record, so only misses in a row
    // count. For example, two misses then an answer leave it at 0, but three misses on one row end
    // the burst.
    while (failures < kFailuresToGiveUp && !stopping()) {
        const std::optional<BurstRow> row = m_rows.nextRow();
        if (!row)
            break;
        outcome.outcomes.append(writeRow(*row, failures));
    }
    if (failures >= kFailuresToGiveUp)
        outcome.end = CvBatchEnd::ProgrammerSilent;
}

CvOutcome BurstWrite::writeRow(const BurstRow &row, int &failures)
{
    m_link.clock().pump();
    m_link.discardBuffers(true, true);
    bool answered = false;
    do {
        // The same record is sent again on each retry of this row.
        m_link.write(record(row.cv, row.value));
        m_link.clock().pump();
        if (m_link.awaitByte(kRecordAnswerMs) == quint8(kReady)) {
            answered = true;
            m_link.discardBuffers(true, false);
            m_cvLog.addLine(QStringLiteral("CV ") + row.cvText + QStringLiteral(" Val:") +
                            row.valueText);
            m_link.clock().pump();
            failures = 0;
        } else {
            ++failures;
            m_cvLog.addLine(QStringLiteral("Write NOT Done"));
        }
    } while (!answered && failures < kFailuresToGiveUp && !stopping());
    // NoAnswer covers rows left by giving up or by a Cancel during their retries.
    return {row.cv, answered ? CvStatus::Ok : CvStatus::NoAnswer, row.value};
}

void BurstWrite::closeExchange()
{
    m_link.discardBuffers(true, true);
    // The close bytes are sent raw after both buffers are cleared, whatever the last record's
    // result.
    m_link.write(QByteArray(kClose.data(), qsizetype(kClose.size())));
    m_cvLog.addLine(QStringLiteral("Write DONE !!!"));
    m_link.clock().pump();
    m_link.pauseMs(kAfterCloseMs);
}
