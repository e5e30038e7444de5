/*
 * Drives a locomotive, switches its functions and switches accessories from the parsed options.
 * Each command builds a control object for that call on the session's link and status, passing
 * power too for the locomotive. m_session.outcome turns each result into an exit code.
 */
#include "OperateCommands.h"

#include "AccessoryControl.h"
#include "CliSession.h"
#include "LocomotiveControl.h"

int OperateCommands::loco()
{
    const CliOptions &options = m_session.options;
    LocomotiveControl control(m_session.link, m_session.status, m_session.power);
    control.setAddressText(QString::number(options.address));
    control.setSpeedSteps(options.speedSteps);
    // The direction is toggled before the action is chosen, whichever of the three actions
    // follows.
    if (options.reverse)
        control.toggleDirection();
    // Emergency stop wins over stop, and either wins over a speed; options.speed is dereferenced
    // only on the go path.
    if (options.emergencyStop)
        return m_session.outcome(control.emergencyStop(), QStringLiteral("the command"));
    if (options.stop)
        return m_session.outcome(control.stopLoco(), QStringLiteral("the command"));
    control.setSpeed(*options.speed);
    return m_session.outcome(control.go(), QStringLiteral("the command"));
}

int OperateCommands::functions()
{
    LocomotiveControl control(m_session.link, m_session.status, m_session.power);
    control.setAddressText(QString::number(m_session.options.address));
    // Functions are sent in the order given. The first one whose outcome is not Done stops the
    // rest, and the command returns Failed whatever code outcome gave.
    for (const CliOptions::FunctionSwitch &function : m_session.options.functions) {
        const OperateResult result = control.sendFunction(function.function, function.on);
        if (m_session.outcome(result, QStringLiteral("F%1").arg(function.function)) !=
            CliSession::Done)
            return CliSession::Failed;
    }
    return CliSession::Done;
}

int OperateCommands::accessory()
{
    // Unlike the locomotive commands, the accessory command checks power here before building its
    // control.
    if (!m_session.ensurePower())
        return CliSession::Failed;
    AccessoryControl control(m_session.link, m_session.status);
    return m_session.outcome(
        control.switchAccessory(m_session.options.address, m_session.options.coil),
        QStringLiteral("the command"));
}
