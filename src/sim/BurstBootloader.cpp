/*
 * Handles the bootloader byte by byte: closed ignores everything, awaiting-open waits for '(',
 * then bytes gather into 4-byte records until two 0xFF bytes close it. Each full record is checked
 * and either programmed into the decoder or refused, and every one is logged in m_records.
 * EmulatorFaults counters can withhold or refuse replies.
 */
#include "BurstBootloader.h"

#include "EmulatorFaults.h"
#include "SimulatedDecoder.h"

void BurstBootloader::start()
{
    m_state = State::AwaitingOpen;
    m_record.clear();
}

void BurstBootloader::stop()
{
    m_state = State::Closed;
    m_record.clear();
}

BurstBootloader::Reply BurstBootloader::receive(quint8 byte, EmulatorFaults &faults)
{
    switch (m_state) {
    case State::Closed:
        return {};
    case State::AwaitingOpen:
        if (byte != quint8(kOpen))
            return {};
        m_state = State::Records;
        // A fault can replace the open reply; otherwise ")!" is sent.
        return {faults.burstOpenReply.value_or(QByteArray{} + kOpenReply + kRecordAccepted)};
    case State::Records:
        m_record.append(char(byte));
        // The close is tested before the length, so 0xFF 0xFF at the start of a record closes the
        // bootloader instead of being read as a CV index.
        if (m_record == QByteArray(2, char(kCloseByte))) {
            m_state = State::Closed;
            m_record.clear();
            return {};
        }
        if (m_record.size() < kRecordLength)
            return {};
        return completeRecord(faults);
    }
    return {};
}

BurstBootloader::Reply BurstBootloader::completeRecord(EmulatorFaults &faults)
{
    const auto byteAt = [this](int i) { return quint8(m_record.at(i)); };
    Record record;
    // Example: bytes 0x00 0x80 0x05 0x85 give index 128, so CV 129, value 5, and the checksum
    // matches as 0x00 + 0x80 + 0x05 = 0x85.
    record.cvIndex = quint16(byteAt(0) << 8 | byteAt(1));
    record.value = byteAt(2);
    record.checksumOk = quint8(byteAt(0) + byteAt(1) + byteAt(2)) == byteAt(3);
    m_record.clear();

    // Each fault counter is used up one record at a time; a withheld record is logged but gets no
    // reply and is not programmed.
    if (faults.unacknowledgedBurstRecords > 0) {
        --faults.unacknowledgedBurstRecords;
        m_records.append(record);
        return {};
    }
    const int cv = record.cvIndex + 1;
    const bool refused = faults.refusedBurstRecords > 0;
    if (refused)
        --faults.refusedBurstRecords;
    if (refused || !record.checksumOk || !SimulatedDecoder::isValidCv(cv)) {
        m_records.append(record);
        return {QByteArray(1, kRecordRejected)};
    }
    m_decoder.programCv(cv, record.value);
    record.acknowledged = true;
    m_records.append(record);
    return {QByteArray(1, kRecordAccepted), kRecordWriteMs};
}
