#pragma once

#include "DecoderAddresses.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>

Q_DECLARE_LOGGING_CATEGORY(lcCv)

class CvFields;
class CvTable;
class DeviceStatus;
class LineLog;
class ProgrammerLink;
class TrackPower;
class UserPrompts;

// Reads and writes the single CV named in the "CV Number" field, on the programming track or
// (write only) on the main line, and reports the outcome through LastCvOpOk.
class CvSingleOperations : public QObject
{
    Q_OBJECT

public:
    static constexpr int kReadReplyLength = 19;
    static constexpr int kReadReplyTicks = 20;
    static constexpr int kWriteReplyLength = 3;
    static constexpr int kWriteReplyTicks = 10;
    static constexpr int kPowerCycleOffMs = 1000;
    static constexpr int kPowerOnSettleMs = 500;
    static constexpr int kOnMainWriteMs = 1000;
    static constexpr int kHighestCv = 65535;

    CvSingleOperations(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                       UserPrompts &prompts, LineLog &cvLog, CvTable &table, CvFields &fields,
                       DecoderAddresses addresses, QObject *parent = nullptr);

    void ReadCV();
    void WriteCV();
    bool LastCvOpOk() const { return m_lastCvOpOk; }

private:
    void writeOnProgrammingTrack(int cv, int value);
    void writeOnMain(int cv, int value);
    void cycleTrackPower();
    // Collects reply bytes until Cancel, the tick limit passes or maxBytes have come.
    QByteArray collectReply(int maxBytes, int tickLimit);
    // The CV Number field as a CV we can address, or nullopt after telling the user.
    std::optional<int> cvToUse();
    void takeLinkAfterSettling();

    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    TrackPower &m_power;
    UserPrompts &m_prompts;
    LineLog &m_cvLog;
    CvTable &m_table;
    CvFields &m_fields;
    DecoderAddresses m_addresses;
    bool m_lastCvOpOk = false;
};
