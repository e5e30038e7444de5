#pragma once

#include "CvJob.h"
#include "LinkClock.h"
#include "ProgrammerCommands.h"

#include <QObject>

class DeviceStatus;
class ProgrammerLink;
class TrackPower;

// Runs one CV job through the Programmer, widget-free: each call holds the link, runs the
// exchange and returns how it ended. Whoever shows the outcome listens to the signals.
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

    CvOutcome run(const CvJob &job);
    // On the programming track; switches track power on first when it is off.
    CvOutcome readCv(int cv) { return run(CvJob::read(cv)); }
    // On the programming track; a decoder that answered gets a power cycle to take the value.
    CvOutcome writeCv(int cv, quint8 value) { return run(CvJob::write(cv, value)); }

signals:
    // The Programmer took the command; the reply (or, on main, the write time) is awaited.
    void accepted(const CvJob &job);
    // The reply is in; a write may still cycle the track power after this.
    void answered(const CvJob &job, const CvOutcome &outcome);

private:
    CvOutcome read(const CvJob &job);
    CvOutcome writeOnProgrammingTrack(const CvJob &job);
    CvOutcome writeOnMain(const CvJob &job);
    // Pumps and waits; a Cancel ends the wait early. False when Cancel was heard.
    bool pause(int ms);
    bool settle();
    CvOutcome finish(const CvJob &job, CvOutcome outcome);
    // The decoder takes a programmed value only after a power cycle.
    void cycleTrackPower();
    // A command the Programmer did not answer in time may still be answered late; its answer
    // must not be taken for the next command's. Returns false when Cancel ended the wait.
    bool letLateAnswersPass();
    CvOutcome unanswered(CvOutcome outcome);

    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    TrackPower &m_power;
    bool m_lateAnswerPossible = false;
};
