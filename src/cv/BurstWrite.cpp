#include "BurstWrite.h"

#include "BatchControl.h"
#include "CvFields.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "DecoderIdentity.h"
#include "LineLog.h"
#include "ProgrammerLink.h"
#include "RangeBounds.h"
#include "StatusPoll.h"
#include "TrackPower.h"
#include "UserPrompts.h"

using namespace ProgrammerCommands::Burst;

BurstWrite::BurstWrite(ProgrammerLink &link, TrackPower &power, StatusPoll &poll,
                       UserPrompts &prompts, LineLog &cvLog, CvTable &table, CvFields &fields,
                       CvSingleOperations &single, BatchControl &batch, QObject *parent)
    : QObject(parent), m_link(link), m_power(power), m_poll(poll), m_prompts(prompts),
      m_cvLog(cvLog), m_table(table), m_fields(fields), m_single(single), m_batch(batch)
{}

QByteArray BurstWrite::record(int cvNumber, int value)
{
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
    return m_batch.stopRequested() || m_link.isCancelRequested();
}

void BurstWrite::burstWriteRange()
{
    if (m_batch.isRunning())
        return;
    if (!readRangeBounds(m_fields, m_prompts))
        return;

    m_batch.begin(0);
    const LinkHold hold(m_link);
    m_poll.stop();
    if (identifyDecoder() && enterBootloader() && handshake()) {
        writeRecords();
        closeExchange();
    }
    // A port lost on the way keeps the poll stopped until the port is opened again.
    if (!m_link.isPortFailed())
        m_poll.start();
    m_batch.finish();
}

bool BurstWrite::identifyDecoder()
{
    if (m_table.hasCv(kIdentityCv)) {
        m_fields.setCvNumberText(m_table.caption(kIdentityCv));
        m_fields.setDescriptionText(m_table.description(kIdentityCv));
        m_fields.setValueText(m_table.value(kIdentityCv));
    } else {
        m_fields.setCvNumberText(QString::number(kIdentityCv));
    }
    m_single.read(kIdentityCv);
    m_link.clock().pump();
    if (m_fields.valueText() != QString::number(OwnMakerId)) {
        m_prompts.message(QStringLiteral("Zub Device not found!"));
        return false;
    }
    return !stopping();
}

WaitFor BurstWrite::stoppableWait() const
{
    WaitFor request;
    request.stopRequested = [this] { return m_batch.stopRequested(); };
    return request;
}

bool BurstWrite::awaitLetter(char letter, int limitMs)
{
    WaitFor request = stoppableWait();
    request.letters = QByteArray(1, letter);
    request.timeLimitMs = limitMs;
    return m_link.wait(request).sawLetter();
}

bool BurstWrite::enterBootloader()
{
    m_link.discardBuffers(true, true);
    m_power.powerOff();
    m_link.setCancelRequested(false);
    m_link.pauseMs(kAfterPowerOffMs);
    m_link.clock().pump();
    if (m_batch.stopRequested())
        return false;

    m_link.write(QByteArray(1, kEnter));
    if (!awaitLetter(kEnterAck, kBootloaderAnswerMs)) {
        if (!stopping())
            m_prompts.message(QStringLiteral("Decoder bootloader did not answer"));
        return false;
    }
    return awaitPrompt();
}

bool BurstWrite::awaitPrompt()
{
    m_cvLog.addLine(QStringLiteral("Wait For Device"));
    WaitFor request = stoppableWait();
    request.letters = QByteArray(1, kPrompt);
    request.tickLimit = kPromptTicks;
    const WaitResult result = m_link.wait(request);
    return result.sawLetter() && result.ticks < kPromptTicks;
}

bool BurstWrite::handshake()
{
    m_link.discardBuffers(true, true);
    m_link.write(QByteArray(1, kOpen));
    m_link.clock().sleep(kHandshakeDelayMs);
    if (m_link.awaitByte(kHandshakeAnswerMs) != quint8(kOpenAck)) {
        m_prompts.message(QStringLiteral("Decoder don't match !!!"));
        return false;
    }
    return m_link.awaitByte(kHandshakeAnswerMs) == quint8(kReady);
}

void BurstWrite::writeRecords()
{
    // The user may have changed the range while the decoder was identified.
    const std::optional<CvRange> range = readRangeBounds(m_fields, m_prompts);
    if (!range)
        return;
    BatchControl::logCheckedRowsWithoutCv(m_table, m_cvLog);
    m_batch.setTotal(BatchControl::checkedCount(m_table, range->startCv, range->stopCv));
    int cv = range->firstTableCv();
    int failures = 0;
    while (cv <= range->lastTableCv() && failures < kFailuresToGiveUp && !stopping()) {
        if (!m_table.hasCv(cv) || !m_table.isChecked(cv)) {
            ++cv;
            continue;
        }
        m_batch.advance(cv);
        writeOneCv(cv, failures);
    }
}

void BurstWrite::writeOneCv(int &cv, int &failures)
{
    if (!CvFields::number(m_table.value(cv))) {
        m_cvLog.addLine(QStringLiteral("CV %1 skipped: value is not a number").arg(cv));
        ++cv;
        return;
    }
    emit rowInProgress(cv);
    m_fields.setCvNumberText(m_table.caption(cv));
    m_fields.setDescriptionText(m_table.description(cv));
    m_fields.setValueText(m_table.value(cv));
    m_link.clock().pump();

    m_link.discardBuffers(true, true);
    bool answered = false;
    do {
        const int cvNumber = m_fields.cvNumber().value_or(0);
        m_link.write(record(cvNumber, m_fields.value().value_or(0)));
        m_link.clock().pump();
        if (m_link.awaitByte(kRecordAnswerMs) == quint8(kReady)) {
            answered = true;
            m_link.discardBuffers(true, false);
            m_cvLog.addLine(QStringLiteral("CV ") + m_fields.cvNumberText() +
                            QStringLiteral(" Val:") + m_fields.valueText());
            m_link.clock().pump();
            failures = 0;
            ++cv;
        } else {
            ++failures;
            m_cvLog.addLine(QStringLiteral("Write NOT Done"));
        }
    } while (!answered && failures < kFailuresToGiveUp && !stopping());
}

void BurstWrite::closeExchange()
{
    m_link.discardBuffers(true, true);
    m_link.write(QByteArray(kClose.data(), qsizetype(kClose.size())));
    m_cvLog.addLine(QStringLiteral("Write DONE !!!"));
    m_link.clock().pump();
    m_link.pauseMs(kAfterCloseMs);
}
