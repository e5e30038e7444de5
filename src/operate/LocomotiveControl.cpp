#include "LocomotiveControl.h"

#include "DeviceStatus.h"
#include "LineLog.h"
#include "OperateLogging.h"
#include "ProgrammerLink.h"
#include "SpeedEncoding.h"
#include "TrackPower.h"
#include "TypedNumber.h"
#include "UserPrompts.h"

namespace {

constexpr int kGoPauseTicks = 2;
constexpr int kGoSettleMs = 50;
constexpr int kEmergencyPauseTicks = 10;
constexpr int kEmergencyPowerSettleMs = 500;
constexpr int kFunctionPauseTicks = 2;
constexpr int kSettleMs = 100;

} // namespace

LocomotiveControl::LocomotiveControl(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                                     UserPrompts &prompts, LineLog &log, QObject *parent)
    : QObject(parent), m_link(link), m_status(status), m_power(power), m_prompts(prompts),
      m_log(log)
{
    m_slideTimer.setSingleShot(true);
    m_slideTimer.setInterval(kSlideDelayMs);
    connect(&m_slideTimer, &QTimer::timeout, this, &LocomotiveControl::slideTimerFired);
}

void LocomotiveControl::setSpeedSteps(int steps)
{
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
    const int bounded = qBound(0, step, m_speedSteps);
    if (bounded == m_speed)
        return;
    m_speed = bounded;
    emit speedChanged(m_speed);
    if (m_slideSpeed)
        m_slideTimer.start();
}

std::optional<int> LocomotiveControl::address() const
{
    const std::optional<int> value = typedNumber(m_addressText);
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

std::optional<quint8> LocomotiveControl::addressByteOrRefuse()
{
    const std::optional<int> typed = address();
    if (!typed) {
        m_prompts.message(QStringLiteral("Invalid locomotive address"));
        return std::nullopt;
    }
    // The command set carries one address byte; the page warns when that loses digits.
    return quint8(*typed & 0xFF);
}

void LocomotiveControl::settle(int settleMs)
{
    m_link.clock().pump();
    m_link.clock().sleep(settleMs);
}

void LocomotiveControl::log(const QString &line)
{
    m_log.addLine(line);
}

void LocomotiveControl::go()
{
    const std::optional<quint8> addressByte = addressByteOrRefuse();
    if (!addressByte)
        return;
    m_link.setCancelRequested(false);
    emit goStarted(m_speed);
    const LinkHold hold(m_link);
    if (!m_status.trackPowerOn) {
        m_power.powerOn();
        m_link.clock().pump();
    }
    settle(kGoSettleMs);

    const char command = speedStepMode(m_speedSteps).command;
    if (!m_link.exchange(ProgrammerCommands::speedGo(command))) {
        log(QStringLiteral("NACK"));
        return;
    }
    m_status.engineRunning = true;
    log(QStringLiteral("Speed GO"));
    m_link.write(QByteArray(1, char(*addressByte)));
    const quint8 speedByte = SpeedByte(m_speedSteps, m_speed, m_directionReverse);
    if (m_speed == 0)
        m_status.engineRunning = false;
    m_link.write(QByteArray(1, char(speedByte)));
    m_link.pauseTicks(kGoPauseTicks);

    const QString prefix =
        QStringLiteral("Speed Addr:") + m_addressText + QStringLiteral(" Value:");
    log(prefix + QString::number(speedByte));
    log(prefix + QString::number(m_speed));
}

void LocomotiveControl::stopLoco()
{
    setSpeed(0);
    go();
}

void LocomotiveControl::emergencyStop()
{
    const std::optional<quint8> addressByte = addressByteOrRefuse();
    if (!addressByte)
        return;
    const LinkHold hold(m_link);
    settle(kSettleMs);
    m_link.setCancelRequested(false);
    if (!m_status.trackPowerOn) {
        m_power.powerOn();
        m_link.clock().pump();
        m_link.clock().sleep(kEmergencyPowerSettleMs);
    }

    const char command = speedStepMode(m_speedSteps).command;
    if (!m_link.exchange(ProgrammerCommands::emergencyStop(command))) {
        log(QStringLiteral("NACK"));
        return;
    }
    m_status.engineRunning = true;
    log(QStringLiteral("Emergency Stop"));
    m_link.write(QByteArray(1, char(*addressByte)));
    m_link.write(QByteArray(1, char(EmergencyStopByte(m_directionReverse))));
    m_link.pauseTicks(kEmergencyPauseTicks);

    log(QStringLiteral("Emergency Stop Addr:") + m_addressText + QStringLiteral(" Value:") +
        QString::number(m_speed));
    setSpeed(0);
    m_status.engineRunning = false;
}

void LocomotiveControl::sendFunction(int function, bool on)
{
    const std::optional<quint8> addressByte = addressByteOrRefuse();
    if (!addressByte)
        return;
    const LinkHold hold(m_link);
    settle(kSettleMs);
    m_link.setCancelRequested(false);
    if (!m_link.exchange(ProgrammerCommands::kFunctionGroup)) {
        log(QStringLiteral("NACK"));
        return;
    }
    const int group = m_functionGroupBits.apply(function, on);
    const quint8 bits = m_functionGroupBits.group(group);
    m_link.write(QByteArray(1, char(*addressByte)));
    m_link.write(QByteArray(1, char(group)));
    m_link.write(QByteArray(1, char(bits)));
    m_link.pauseTicks(kFunctionPauseTicks);

    log(QStringLiteral("Speed Addr:") + m_addressText + QStringLiteral(" Group:") +
        QString::number(group) + QStringLiteral(" Value:") + QString::number(bits));
}

void LocomotiveControl::functionBoxToggled(int function, bool on)
{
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
        m_slideTimer.start();
        return;
    }
    go();
}
