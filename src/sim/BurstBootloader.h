#pragma once

#include <QByteArray>
#include <QList>

class SimulatedDecoder;
struct EmulatorFaults;

// The decoder's burst bootloader, reached through 'B' once the Programmer has prompted '>':
// '(' opens it (answered ")!"), then 4-byte records (CV index high, low, value, checksum) are
// written and answered '!' each, until 0xFF 0xFF closes it.
class BurstBootloader
{
public:
    static constexpr char kOpen = '(';
    static constexpr char kOpenReply = ')';
    static constexpr char kRecordAccepted = '!';
    static constexpr char kRecordRejected = '?';
    static constexpr quint8 kCloseByte = 0xFF;
    static constexpr int kRecordLength = 4;
    static constexpr int kRecordWriteMs = 20; // one EEPROM write

    struct Record
    {
        quint16 cvIndex = 0; // 0-based: CV 1 is index 0
        quint8 value = 0;
        bool checksumOk = false;
        bool acknowledged = false;
    };

    struct Reply
    {
        QByteArray bytes;
        int delayMs = 0;
    };

    explicit BurstBootloader(SimulatedDecoder &decoder) : m_decoder(decoder) {}

    void start();
    // The decoder left its bootloader without being closed.
    void stop();
    bool isActive() const { return m_state != State::Closed; }
    // Drops a partly received record (the line went quiet in the middle of it).
    void discardPartialRecord() { m_record.clear(); }
    Reply receive(quint8 byte, EmulatorFaults &faults);

    const QList<Record> &records() const { return m_records; }

private:
    enum class State { AwaitingOpen, Records, Closed };

    Reply completeRecord(EmulatorFaults &faults);

    SimulatedDecoder &m_decoder;
    State m_state = State::Closed;
    QByteArray m_record;
    QList<Record> m_records;
};
