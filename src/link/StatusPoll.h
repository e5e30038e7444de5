#pragma once

#include <QObject>
#include <QTimer>

class DeviceStatus;
class ProgrammerLink;

// Asks the Programmer for voltage, current and protection state every 500 ms while no
// operation owns the link.
class StatusPoll : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 500;

    StatusPoll(ProgrammerLink &link, DeviceStatus &status, QObject *parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }

    // One turn of the poll (the timer's handler).
    void pollOnce();

private:
    void askStatus();

    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    QTimer m_timer;
};
