#pragma once

#include <QByteArray>
#include <QObject>

struct WaitFor;

class BatchControl;
class CvFields;
class CvSingleOperations;
class CvTable;
class LineLog;
class ProgrammerLink;
class StatusPoll;
class TrackPower;
class UserPrompts;

// Writes the checked CVs of the range straight into one of our own decoders through its
// bootloader: one four-byte record per CV, each answered with "!".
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
               LineLog &cvLog, CvTable &table, CvFields &fields, CvSingleOperations &single,
               BatchControl &batch, QObject *parent = nullptr);

    // Index (CV number - 1, 16 bits), value and their checksum.
    static QByteArray record(int cvNumber, int value);

    void burstWriteRange();

signals:
    // The record of this CV is about to be sent: show its row.
    void rowInProgress(int cv);

private:
    bool identifyDecoder();
    bool enterBootloader();
    // A wait that the batch's Stop ends as well as Cancel.
    WaitFor stoppableWait() const;
    bool awaitLetter(char letter, int limitMs);
    bool awaitPrompt();
    bool handshake();
    void writeRecords();
    // Sends the current row's record until it is answered, the user stops or the burst gives up.
    void writeOneCv(int &cv, int &failures);
    void closeExchange();
    bool stopping() const;

    ProgrammerLink &m_link;
    TrackPower &m_power;
    StatusPoll &m_poll;
    UserPrompts &m_prompts;
    LineLog &m_cvLog;
    CvTable &m_table;
    CvFields &m_fields;
    CvSingleOperations &m_single;
    BatchControl &m_batch;
};
