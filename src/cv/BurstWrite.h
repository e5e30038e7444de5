#pragma once

#include "CvJob.h"

#include <QByteArray>
#include <QObject>

struct BurstRow;
struct WaitFor;

class BurstRows;
class LineLog;
class ProgrammerLink;
class StatusPoll;
class TrackPower;
class UserPrompts;

// Writes the rows straight into one of our own decoders through its bootloader: one four-byte
// record per CV, each answered with "!".
class BurstWrite : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIdentityCv = 8;
    static constexpr int kBootloaderAnswerMs = 10000;
    static constexpr int kAfterPowerOffMs = 2000;
    static constexpr int kHandshakeDelayMs = 100;
    static constexpr int kHandshakeAnswerMs = 200;
    static constexpr int kRecordAnswerMs = 950;
    static constexpr int kFailuresToGiveUp = 3;
    static constexpr int kAfterCloseMs = 1000;

    BurstWrite(ProgrammerLink &link, TrackPower &power, StatusPoll &poll, UserPrompts &prompts,
               LineLog &cvLog, BurstRows &rows, QObject *parent = nullptr);

    // Index (CV number - 1, 16 bits), value and their checksum.
    static QByteArray record(int cvNumber, int value);

    // The rows' outcomes: written, or given up after failed records; rows a Cancel or three
    // failures in a row kept from being sent are not among them.
    CvBatchOutcome burstWriteRange();

private:
    bool identifyDecoder();
    bool enterBootloader();
    bool awaitLetter(char letter, int limitMs);
    bool awaitPrompt();
    bool handshake();
    void writeRecords(CvBatchOutcome &outcome);
    // Sends the row's record until it is answered, the user cancels or the burst gives up.
    CvOutcome writeRow(const BurstRow &row, int &failures);
    void closeExchange();
    bool stopping() const;

    ProgrammerLink &m_link;
    TrackPower &m_power;
    StatusPoll &m_poll;
    UserPrompts &m_prompts;
    LineLog &m_cvLog;
    BurstRows &m_rows;
};
