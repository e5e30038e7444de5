#pragma once

#include "LinkClock.h"
#include "ProgrammerCommands.h"

#include <QObject>

class DeviceStatus;
class ProgrammerLink;
class TrackPower;

// How a CV operation ended.
enum class CvStatus {
    Ok,
    // Track power is off, or (programming track) a locomotive is running.
    PowerRequired,
    // The on-main write has no decoder address to go to.
    BadAddress,
    // The Programmer did not acknowledge the command.
    NotAcknowledged,
    // The command was acknowledged but no reply came.
    NoAnswer,
    // The reply did not report success.
    Busy,
    Cancelled,
};

struct CvResult
{
    CvStatus status = CvStatus::NotAcknowledged;
    // The value read (reads only).
    quint8 value = 0;

    bool isOk() const { return status == CvStatus::Ok; }
};

enum class DecoderType { MultiFunction, Accessory };

// Reading and writing one CV through the Programmer, widget-free: each call holds the link,
// runs the exchange and returns how it ended. Pages render the result.
class CvOperations : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPowerCycleOffMs = 1000;
    static constexpr int kPowerOnSettleMs = 500;
    static constexpr int kOnMainWriteMs = 1000;
    static constexpr int kHighestCv = 65535;
    // After a command that was not answered in time, the next one waits until the line has been
    // quiet this long (as long as a read's reply is collected), so a late answer is not taken
    // for its own; a line that never falls quiet holds it back at most kLateAnswerLimitMs.
    static constexpr int kLateAnswerQuietMs =
        (ProgrammerCommands::kReadReplyTicks + 1) * LinkClock::kReplyTickMs;
    static constexpr int kLateAnswerLimitMs = 3 * kLateAnswerQuietMs;

    CvOperations(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                 QObject *parent = nullptr);

    // On the programming track; switches track power on first when it is off.
    CvResult readCv(int cv);
    // On the programming track; a decoder that answered gets a power cycle to take the value.
    CvResult writeCv(int cv, int value);
    // On the main line, to the decoder at address.
    CvResult writeCvOnMain(int address, DecoderType decoderType, int cv, int value);

signals:
    // The Programmer took the command; the reply (or, on main, the write time) is awaited.
    void accepted();
    // The reply is in; a write may still cycle the track power after this.
    void answered(const CvResult &result);

private:
    void settle();
    CvResult finish(CvResult result);
    // The decoder takes a programmed value only after a power cycle.
    void cycleTrackPower();
    // A command the Programmer did not answer in time may still be answered late; its answer
    // must not be taken for the next command's. Returns false when Cancel ended the wait.
    bool letLateAnswersPass();
    CvResult unanswered(CvResult result);

    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    TrackPower &m_power;
    bool m_lateAnswerPossible = false;
};
