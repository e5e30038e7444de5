/*
 * Handles the commands aimed at the Programmer itself. info polls once and prints one row of its
 * version and status in the chosen format. power switches track power and fails if the loco log
 * holds a refusal.
 */
#include "DeviceCommands.h"

#include "CliSession.h"
#include "DataTable.h"

int DeviceCommands::info()
{
    m_session.poll.pollOnce();
    const DeviceStatus &status = m_session.status;
    DataTable table{{QStringLiteral("version"), QStringLiteral("line"), QStringLiteral("voltage"),
                     QStringLiteral("current"), QStringLiteral("protection")},
                    {}};
    table.rows.append({m_session.link.programmerVersion().trimmed(), status.lineText,
                       status.voltageText, status.currentText, status.protectionText});
    m_session.out << table.render(m_session.options.format);
    return CliSession::Done;
}

int DeviceCommands::power()
{
    const bool on = m_session.options.powerOn;
    if (on)
        m_session.power.powerOn();
    else
        m_session.power.powerOff();
    // Power Off is followed by the Programmer's reset; both must be taken.
    if (m_session.locoLog.lines.contains(QStringLiteral("NACK"))) {
        m_session.fail(QStringLiteral("the Programmer did not acknowledge the command"));
        return CliSession::Failed;
    }
    m_session.say(on ? QStringLiteral("track power on") : QStringLiteral("track power off"));
    return CliSession::Done;
}
