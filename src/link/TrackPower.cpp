#include "TrackPower.h"

#include "DeviceStatus.h"
#include "LineLog.h"
#include "ProgrammerLink.h"

namespace {

QString nackLine()
{
    return QStringLiteral("NACK");
}

} // namespace

TrackPower::TrackPower(ProgrammerLink &link, DeviceStatus &status, QObject *parent)
    : QObject(parent), m_link(link), m_status(status)
{}

void TrackPower::reportInto(PowerResult &result, const QString &line)
{
    result.lines << line;
    emit lineReported(line);
}

PowerResult TrackPower::powerOn()
{
    const LinkHold hold(m_link);
    m_link.clock().pump();
    m_link.pauseMs(kPowerOnSettleMs);

    // With the port gone the line panel keeps saying so: nothing reaches the track.
    if (!m_status.programmerLost) {
        m_status.lineText = QStringLiteral("ON");
        m_status.lineIndicator = true;
        m_status.notifyChanged();
    }

    emit powerChanged(true);

    PowerResult result;
    result.acknowledged = m_link.exchange(ProgrammerCommands::kPowerOn);
    if (result.acknowledged) {
        m_status.trackPowerOn = true;
        reportInto(result, QStringLiteral("POWER ON"));
    } else {
        reportInto(result, nackLine());
    }
    m_status.notifyChanged();
    return result;
}

bool TrackPower::exchangeOff(const ProgrammerCommand &command, const QString &okLine,
                             PowerResult &result)
{
    const bool acknowledged = m_link.exchange(command);
    if (acknowledged) {
        m_status.trackPowerOn = false;
        m_status.engineRunning = false;
        reportInto(result, okLine);
    } else {
        reportInto(result, nackLine());
    }
    return acknowledged;
}

PowerResult TrackPower::powerOff()
{
    const LinkHold hold(m_link);
    emit powerChanged(false);
    m_link.clock().pump();
    m_link.pauseMs(kPowerOffSettleMs);
    // Switching off is how any operation leaves the track safe: a Cancel may shorten the
    // settle, never stop the commands.
    const CancelShield shield(m_link);

    // With the port gone the line panel keeps saying so: nothing reaches the track.
    if (!m_status.programmerLost) {
        m_status.lineText = QStringLiteral("OFF");
        m_status.lineIndicator = false;
        m_status.notifyChanged();
    }

    PowerResult result;
    const bool off =
        exchangeOff(ProgrammerCommands::kPowerOff, QStringLiteral("POWER OFF"), result);
    const bool reset = exchangeOff(ProgrammerCommands::kReset, QStringLiteral("RESET uC"), result);
    result.acknowledged = off && reset;
    m_status.notifyChanged();
    return result;
}

QMetaObject::Connection logPowerLines(TrackPower &power, LineLog &log)
{
    return QObject::connect(&power, &TrackPower::lineReported, &power,
                            [&log](const QString &line) { log.addLine(line); });
}
