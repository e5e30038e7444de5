#include "TrackPower.h"

#include "DeviceStatus.h"
#include "LineLog.h"
#include "ProgrammerLink.h"

TrackPower::TrackPower(ProgrammerLink &link, DeviceStatus &status, LineLog &locoLog,
                       QObject *parent)
    : QObject(parent), m_link(link), m_status(status), m_locoLog(locoLog)
{}

void TrackPower::PowerOn()
{
    m_link.setLinkBusy(true);
    emit speedStepChoiceEnabled(false);
    m_link.clock().pump();
    m_link.clock().sleep(50);

    m_status.lineText = QStringLiteral("ON");
    m_status.LineIndicator = true;
    m_status.notifyChanged();

    emit outputsReset();
    // Resetting the function boxes may have run exchanges of its own that released the link.
    m_link.setLinkBusy(true);

    const bool acknowledged = m_link.CommandExchange({'D', true, 2, 2, QByteArrayLiteral("d")});
    if (acknowledged) {
        m_status.TrackPowerOn = true;
        m_locoLog.addLine(QStringLiteral("POWER ON"));
    } else {
        m_locoLog.addLine(QStringLiteral("NACK"));
    }
    m_status.notifyChanged();
    m_link.setLinkBusy(false);
}

bool TrackPower::exchangeOff(char command, char ack, bool purgeFirst, const char *okLine)
{
    const bool acknowledged =
        m_link.CommandExchange({command, purgeFirst, 4, 4, QByteArray(1, ack)});
    if (acknowledged) {
        m_status.TrackPowerOn = false;
        m_status.EngineRunning = false;
        m_locoLog.addLine(QString::fromLatin1(okLine));
    } else {
        m_locoLog.addLine(QStringLiteral("NACK"));
    }
    return acknowledged;
}

void TrackPower::PowerOff()
{
    m_link.setLinkBusy(true);
    emit speedStepChoiceEnabled(true);
    m_link.clock().pump();
    m_link.clock().sleep(100);
    m_link.setCancelRequested(false);

    m_status.lineText = QStringLiteral("OFF");
    m_status.LineIndicator = false;
    m_status.notifyChanged();

    exchangeOff('F', 'f', true, "POWER OFF");
    exchangeOff('R', 'r', false, "RESET uC");
    m_status.notifyChanged();
    m_link.setLinkBusy(false);
}
