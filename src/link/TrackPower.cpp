#include "TrackPower.h"

#include "DeviceStatus.h"
#include "LineLog.h"
#include "ProgrammerLink.h"

TrackPower::TrackPower(ProgrammerLink &link, DeviceStatus &status, LineLog &locoLog,
                       QObject *parent)
    : QObject(parent), m_link(link), m_status(status), m_locoLog(locoLog)
{}

void TrackPower::powerOn()
{
    const LinkHold hold(m_link);
    emit speedStepChoiceEnabled(false);
    m_link.clock().pump();
    m_link.clock().sleep(50);

    // With the port gone the line panel keeps saying so: nothing reaches the track.
    if (!m_status.programmerLost) {
        m_status.lineText = QStringLiteral("ON");
        m_status.lineIndicator = true;
        m_status.notifyChanged();
    }

    emit outputsReset();

    const bool acknowledged = m_link.exchange(ProgrammerCommands::kPowerOn);
    if (acknowledged) {
        m_status.trackPowerOn = true;
        m_locoLog.addLine(QStringLiteral("POWER ON"));
    } else {
        m_locoLog.addLine(QStringLiteral("NACK"));
    }
    m_status.notifyChanged();
}

bool TrackPower::exchangeOff(const ProgrammerCommand &command, const char *okLine)
{
    const bool acknowledged = m_link.exchange(command);
    if (acknowledged) {
        m_status.trackPowerOn = false;
        m_status.engineRunning = false;
        m_locoLog.addLine(QString::fromLatin1(okLine));
    } else {
        m_locoLog.addLine(QStringLiteral("NACK"));
    }
    return acknowledged;
}

void TrackPower::powerOff()
{
    const LinkHold hold(m_link);
    emit speedStepChoiceEnabled(true);
    m_link.clock().pump();
    m_link.clock().sleep(100);
    m_link.setCancelRequested(false);

    // With the port gone the line panel keeps saying so: nothing reaches the track.
    if (!m_status.programmerLost) {
        m_status.lineText = QStringLiteral("OFF");
        m_status.lineIndicator = false;
        m_status.notifyChanged();
    }

    exchangeOff(ProgrammerCommands::kPowerOff, "POWER OFF");
    exchangeOff(ProgrammerCommands::kReset, "RESET uC");
    m_status.notifyChanged();
}
