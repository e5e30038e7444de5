/*
 * Keeps the locomotive's speed-step mode, direction, speed, typed address and function bits. It
 * turns them into Programmer exchanges. Every exchange holds the link for its whole run and
 * settles first. go() and emergencyStop() switch track power on through TrackPower when it is off.
 * Each exchange records the bytes sent and the log lines in an OperateResult. report() emits that
 * result before returning it. With slide speed on, a single-shot timer sends GO once the speed has
 * rested for kSlideDelayMs.
 */
#include "LocomotiveControl.h"

#include "DeviceStatus.h"
#include "OperateLogging.h"
#include "ProgrammerLink.h"
#include "SpeedEncoding.h"
#include "TrackPower.h"
#include "TypedNumber.h"

namespace {

constexpr int kGoPauseTicks = 2;
constexpr int kGoSettleMs = 50;
constexpr int kEmergencyPauseTicks = 10;
constexpr int kEmergencyPowerSettleMs = 500;
constexpr int kFunctionPauseTicks = 2;
constexpr int kSettleMs = 100;

OperateResult invalidAddress()
{
    return {OperateStatus::InvalidAddress, {}, {}, QStringLiteral("Invalid locomotive address")};
}

QByteArray operandBytes(std::initializer_list<quint8> bytes)
{
    QByteArray operands;
    for (const quint8 byte : bytes)
        operands.append(char(byte));
    return operands;
}

} // namespace

LocomotiveControl::LocomotiveControl(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                                     QObject *parent)
    : QObject(parent), m_link(link), m_status(status), m_power(power)
{
    m_slideTimer.setSingleShot(true);
    m_slideTimer.setInterval(kSlideDelayMs);
    connect(&m_slideTimer, &QTimer::timeout, this, &LocomotiveControl::slideTimerFired);
}

void LocomotiveControl::setSpeedSteps(int steps)
{
    // An unknown step count falls back to the first listed mode. setSpeed() then clamps the
    // current speed: for example, speed 100 becomes 28 when 28 steps is chosen.
    m_speedSteps = speedStepMode(steps).steps;
    emit speedStepsChanged(m_speedSteps);
    setSpeed(m_speed);
}

void LocomotiveControl::toggleDirection()
{
    m_directionReverse = !m_directionReverse;
    emit directionChanged(m_directionReverse);
}

void LocomotiveControl::setSpeed(int step)
{
    // Setting the same value again emits nothing and does not restart the slide timer.
    const int bounded = qBound(0, step, m_speedSteps);
    if (bounded == m_speed)
        return;
    m_speed = bounded;
    emit speedChanged(m_speed);
    // Restarting the single-shot timer on every change means GO goes out only after the speed has
    // stayed still for 500 ms.
    if (m_slideSpeed)
        m_slideTimer.start();
}

std::optional<int> LocomotiveControl::address() const
{
    const std::optional<int> value = typedNumber(m_addressText);
    // Text that gives no number, or a negative one, counts as no address.
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

std::optional<quint8> LocomotiveControl::addressByte() const
{
    const std::optional<int> typed = address();
    if (!typed)
        return std::nullopt;
    // The command set carries one address byte; the page warns when that loses digits.
    return quint8(*typed & 0xFF);
}

OperateResult LocomotiveControl::report(OperateResult result)
{
    emit operated(result);
    return result;
}

void LocomotiveControl::settle(int settleMs)
{
    m_link.clock().pump();
    m_link.pauseMs(settleMs);
}

bool LocomotiveControl::exchange(const ProgrammerCommand &command, const QByteArray &operands,
                                 OperateResult &result)
{
    // The letter is always recorded, but the operands only after the acknowledgement. Each call
    // overwrites status, so the last exchange decides it.
    result.sent.append(command.letter);
    if (m_link.exchange(command, operands)) {
        result.sent.append(operands);
        result.status = OperateStatus::Acknowledged;
        return true;
    }
    result.status = OperateStatus::NotAcknowledged;
    result.lines << QStringLiteral("NACK");
    return false;
}

OperateResult LocomotiveControl::go()
{
    const std::optional<quint8> addressByte = this->addressByte();
    if (!addressByte)
        return report(invalidAddress());
    // The signal goes out before the link is held or power is switched.
    emit goStarted(m_speed);
    const LinkHold hold(m_link);
    if (!m_status.trackPowerOn) {
        // Power On's own answer is not checked here; GO carries on to its own exchange either way.
        m_power.powerOn();
        m_link.clock().pump();
    }
    settle(kGoSettleMs);

    OperateResult result;
    const char command = speedStepMode(m_speedSteps).command;
    const quint8 encoded = speedByte(m_speedSteps, m_speed, m_directionReverse);
    if (!exchange(ProgrammerCommands::speedGo(command), operandBytes({*addressByte, encoded}),
                  result))
        return report(result);
    // Speed 0 stops the engine.
    m_status.engineRunning = m_speed != 0;
    result.lines << QStringLiteral("Speed GO");
    m_link.pauseTicks(kGoPauseTicks);

    const QString prefix =
        QStringLiteral("Speed Addr:") + m_addressText + QStringLiteral(" Value:");
    // The first line shows the encoded byte and the second the step. For example, 28 steps forward
    // at step 1 gives code 2 with 0x80 set, which is 130.
    result.lines << prefix + QString::number(encoded) << prefix + QString::number(m_speed);
    return report(result);
}

OperateResult LocomotiveControl::stopLoco()
{
    // With slide speed on, this may start the slide timer, so a second GO can follow 500 ms later.
    setSpeed(0);
    return go();
}

OperateResult LocomotiveControl::emergencyStop()
{
    const std::optional<quint8> addressByte = this->addressByte();
    if (!addressByte)
        return report(invalidAddress());
    const LinkHold hold(m_link);
    settle(kSettleMs);
    if (!m_status.trackPowerOn) {
        m_power.powerOn();
        settle(kEmergencyPowerSettleMs);
    }

    OperateResult result;
    const char command = speedStepMode(m_speedSteps).command;
    if (!exchange(ProgrammerCommands::emergencyStop(command),
                  operandBytes({*addressByte, emergencyStopByte(m_directionReverse)}), result))
        return report(result);
    // The engine counts as running only between the acknowledged stop command and the reset of the
    // speed below.
    m_status.engineRunning = true;
    result.lines << QStringLiteral("Emergency Stop");
    m_link.pauseTicks(kEmergencyPauseTicks);

    result.lines << QStringLiteral("Emergency Stop Addr:") + m_addressText +
                        QStringLiteral(" Value:") + QString::number(m_speed);
    // Speed is reset only after an acknowledged stop, so the slider shows 0.
    setSpeed(0);
    m_status.engineRunning = false;
    return report(result);
}

OperateResult LocomotiveControl::sendFunction(int function, bool on)
{
    const std::optional<quint8> addressByte = this->addressByte();
    if (!addressByte)
        return report(invalidAddress());
    const LinkHold hold(m_link);
    settle(kSettleMs);
    OperateResult result;
    // The group takes the new bit only once the Programmer took the command.
    FunctionGroupBits sent = m_functionGroupBits;
    const int group = sent.apply(function, on);
    const quint8 bits = sent.group(group);
    if (!exchange(ProgrammerCommands::kFunctionGroup,
                  operandBytes({*addressByte, quint8(group), bits}), result))
        return report(result);
    m_functionGroupBits = sent;
    m_link.pauseTicks(kFunctionPauseTicks);

    result.lines << QStringLiteral("Speed Addr:") + m_addressText + QStringLiteral(" Group:") +
                        QString::number(group) + QStringLiteral(" Value:") + QString::number(bits);
    return report(result);
}

void LocomotiveControl::functionBoxToggled(int function, bool on)
{
    // With power off the change is neither sent nor stored in the group bits.
    if (m_status.trackPowerOn)
        sendFunction(function, on);
}

void LocomotiveControl::slideTimerFired()
{
    m_slideTimer.stop();
    if (!m_slideSpeed)
        return;
    if (m_link.isLinkBusy()) {
        // Another exchange is waiting inside its message pump; send the speed once it is done.
        qCDebug(lcOperate) << "slide speed deferred while the link is busy";
        // While the link is busy, the speed is retried after another full delay instead of being
        // dropped.
        m_slideTimer.start();
        return;
    }
    go();
}
