#pragma once

#include <QMetaObject>
#include <QObject>
#include <QStringList>

class DeviceStatus;
class LineLog;
class ProgrammerLink;
struct ProgrammerCommand;

// How a Power On or Power Off ended: whether the Programmer took every command, and the lines
// reported for the log, in order.
struct PowerResult
{
    bool acknowledged = false;
    QStringList lines;
};

// Power On and Power Off, shared by every page's power buttons and by the operations that need
// track power on or off. It knows no page: whoever shows the outcome listens to its signals.
class TrackPower : public QObject
{
    Q_OBJECT

public:
    // Settles before the command goes out.
    static constexpr int kPowerOnSettleMs = 50;
    static constexpr int kPowerOffSettleMs = 100;

    TrackPower(ProgrammerLink &link, DeviceStatus &status, QObject *parent = nullptr);

    // A Cancel ends the settle and nothing is sent.
    PowerResult powerOn();
    // Runs to its end after a Cancel too; only the settle before it is cut short.
    PowerResult powerOff();
    // For an operation that switches the power with its own commands (a CV write's power cycle).
    void report(const QString &line) { emit lineReported(line); }

signals:
    // Sent before the command goes out, so what depends on the power (function outputs, the
    // speed-step choice) is reset first, with its own exchanges still on the old power state.
    void powerChanged(bool on);
    // A line for the log of power changes, sent as soon as the Programmer answered.
    void lineReported(const QString &line);

private:
    bool exchangeOff(const ProgrammerCommand &command, const QString &okLine, PowerResult &result);
    void reportInto(PowerResult &result, const QString &line);

    ProgrammerLink &m_link;
    DeviceStatus &m_status;
};

// Copies every power line into log while the returned connection lasts.
QMetaObject::Connection logPowerLines(TrackPower &power, LineLog &log);
