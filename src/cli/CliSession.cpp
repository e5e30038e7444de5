/*
 * Holds what every command shares, with the stderr helpers: say() is silenced by quiet, fail()
 * never is, and outcome() maps a result to an exit code. link, status, power and poll are
 * references into the one DeviceSession, which is constructed before them.
 */
#include "CliSession.h"

CliSession::CliSession(SerialPort &port, LinkClock &clock, QTextStream &out, QTextStream &err,
                       bool errIsTerminal)
    : out(out), err(err), device(port, clock), link(device.link()), status(device.status()),
      prompts(err), question(err), power(device.power()), poll(device.poll()),
      progress(err, clock, errIsTerminal, false)
{
    logPowerLines(power, locoLog);
}

void CliSession::say(const QString &text)
{
    if (!options.quiet)
        err << "zub: " << text << Qt::endl;
}

void CliSession::fail(const QString &text)
{
    err << "zub: " << text << Qt::endl;
}

// Status is checked again after powerOn because the request may not take effect; the failure is
// reported here, so callers need not report it.
bool CliSession::ensurePower()
{
    if (!status.trackPowerOn)
        power.powerOn();
    if (status.trackPowerOn)
        return true;
    fail(QStringLiteral("the Programmer did not switch track power on"));
    return false;
}

int CliSession::outcome(const OperateResult &result, const QString &what)
{
    for (const QString &line : result.lines)
        locoLog.addLine(line);
    // Operation lines are logged even when refused.
    if (result.isAcknowledged())
        return Done;
    fail(result.refusal.isEmpty()
             ? QStringLiteral("the Programmer did not acknowledge %1").arg(what)
             : result.refusal);
    return Failed;
}
