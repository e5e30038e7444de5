#pragma once

#include "CvJobRunner.h"
#include "CvOperations.h"
#include "DeviceStatus.h"
#include "ProgrammerLink.h"
#include "StatusPoll.h"
#include "TrackPower.h"
#include "VersionResult.h"

#include <QObject>

#include <optional>

class LinkClock;
class SerialPort;

// The Programmer as the window, zub, the benchmarks and the tests all have it: the link with its
// status, track power, the status poll, the version request and the one runner of CV jobs.
class DeviceSession : public QObject
{
    Q_OBJECT

public:
    DeviceSession(SerialPort &port, LinkClock &clock, QObject *parent = nullptr);

    ProgrammerLink &link() { return m_link; }
    DeviceStatus &status() { return m_status; }
    TrackPower &power() { return m_power; }
    StatusPoll &poll() { return m_poll; }
    CvOperations &cvOperations() { return m_cvOperations; }
    CvJobRunner &cvJobs() { return m_cvJobs; }

    // Opens the port, starts the status poll and asks the Programmer for its version; nullopt
    // when the port did not open (the reason is the link's last open error).
    std::optional<VersionResult> start(const QString &portName, bool poll = true);
    // Lets a lost port go, so that its device can come back under its own name.
    void release();
    // Stops the poll and closes the port.
    void stop();

signals:
    // The port failed under an exchange; nothing more reaches the Programmer until start().
    // Sent once per loss, however many exchanges then fail.
    void portLost();

private:
    void onPortError();

    bool m_lost = false;
    ProgrammerLink m_link;
    DeviceStatus m_status;
    TrackPower m_power;
    StatusPoll m_poll;
    CvOperations m_cvOperations;
    CvJobRunner m_cvJobs;
};
