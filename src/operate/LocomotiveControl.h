#pragma once

#include "FunctionGroupBits.h"
#include "OperateResult.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class DeviceStatus;
class ProgrammerLink;
class TrackPower;
struct ProgrammerCommand;

// Drives one locomotive decoder: the speed-step mode, direction, speed and functions, and the
// GO, STOP, E-STOP and function exchanges with the Programmer. Each exchange returns its outcome
// and reports it by operated(), whoever started it (a button, a key, the slide timer); the page
// shows it.
class LocomotiveControl : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlideDelayMs = 500;

    LocomotiveControl(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                      QObject *parent = nullptr);

    int speedSteps() const { return m_speedSteps; }
    // 126, 28 or 14; the speed is clamped to the new maximum.
    void setSpeedSteps(int steps);
    bool isDirectionReverse() const { return m_directionReverse; }
    void toggleDirection();
    bool isSlideSpeed() const { return m_slideSpeed; }
    void setSlideSpeed(bool slide) { m_slideSpeed = slide; }
    const FunctionGroupBits &functionGroupBits() const { return m_functionGroupBits; }

    // The speed step GO sends (the slider position), kept within 0..speedSteps().
    int speed() const { return m_speed; }
    void setSpeed(int step);

    // The address exactly as typed; it is sent as its low byte.
    QString addressText() const { return m_addressText; }
    void setAddressText(const QString &text) { m_addressText = text; }
    std::optional<int> address() const;

    // Switches track power on first when it is off.
    OperateResult go();
    OperateResult stopLoco();
    OperateResult emergencyStop();
    OperateResult sendFunction(int function, bool on);
    // A function box changed: the command goes out only while track power is on.
    void functionBoxToggled(int function, bool on);
    // Power On resets every function.
    void resetFunctionGroups() { m_functionGroupBits.clear(); }

    // The slider took or lost the focus.
    void startSlideTimer() { m_slideTimer.start(); }
    void stopSlideTimer() { m_slideTimer.stop(); }
    bool slideTimerActive() const { return m_slideTimer.isActive(); }
    void slideTimerFired();

signals:
    void speedStepsChanged(int steps);
    void speedChanged(int step);
    void directionChanged(bool reverse);
    // GO is about to send this speed (the page colours its speed field).
    void goStarted(int step);
    void operated(const OperateResult &result);

private:
    std::optional<quint8> addressByte() const;
    void settle(int settleMs);
    // Sends the command letter, waits for its acknowledgement and then sends the operands.
    bool exchange(const ProgrammerCommand &command, const QByteArray &operands,
                  OperateResult &result);
    OperateResult report(OperateResult result);

    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    TrackPower &m_power;

    int m_speedSteps = 126;
    bool m_directionReverse = false;
    bool m_slideSpeed = false;
    int m_speed = 0;
    QString m_addressText = QStringLiteral("3");
    FunctionGroupBits m_functionGroupBits;
    QTimer m_slideTimer;
};
