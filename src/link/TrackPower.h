#pragma once

#include <QObject>

class DeviceStatus;
class LineLog;
class ProgrammerLink;
struct ProgrammerCommand;

// Power On and Power Off, shared by every page's power buttons and by the operations that need
// track power on or off. Their log lines go to the locomotive page's log.
class TrackPower : public QObject
{
    Q_OBJECT

public:
    TrackPower(ProgrammerLink &link, DeviceStatus &status, LineLog &locoLog,
               QObject *parent = nullptr);

    void powerOn();
    void powerOff();

    // The locomotive page's log, where every track-power change is reported.
    LineLog &log() const { return m_locoLog; }

signals:
    // The speed-step choice may only change while power is off.
    void speedStepChoiceEnabled(bool enabled);
    // Power On resets the function boxes, function groups and accessory indicators first.
    void outputsReset();

private:
    bool exchangeOff(const ProgrammerCommand &command, const char *okLine);

    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    LineLog &m_locoLog;
};
