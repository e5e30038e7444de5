/*
 * Checks the application's link, track power and status poll over a real serial port and clock
 * against zub-sim started with a given voltage, current and firmware version. The link is opened
 * and asked for the version before power and polling, and each later step reads back the values
 * handed to the simulator. The second test only starts and stops the simulator.
 */
#include "DeviceStatus.h"
#include "MemoryLog.h"
#include "ProgrammerLink.h"
#include "QtSerialPort.h"
#include "RealLinkClock.h"
#include "RecordingPrompts.h"
#include "SimProcess.h"
#include "StatusPoll.h"
#include "TrackPower.h"

#include <QTest>

// The application's real serial path (Qt serial port, real clock) against zub-sim on a
// pseudo-terminal.
class TestSimSerialPath : public QObject
{
    Q_OBJECT

private slots:
    void versionPowerAndStatusOverThePty();
    void simulatorQuitsCleanlyOnTerminate();
};

void TestSimSerialPath::versionPowerAndStatusOverThePty()
{
    SimProcess sim(QStringLiteral(ZUB_SIM_PATH),
                   {"--voltage", "11.75", "--current", "1.25", "--version", "12.34"});
    const std::optional<QString> startError = sim.start();
    QVERIFY2(!startError, qPrintable(startError.value_or(QString())));

    QtSerialPort port;
    RealLinkClock clock;
    RecordingPrompts prompts;
    ProgrammerLink link(port, clock);
    const bool opened = link.openPort(sim.portPath());
    // value_or supplies an empty OpenError so the message is printable when no error was recorded.
    QVERIFY2(opened, qPrintable(link.lastOpenError().value_or(SerialPort::OpenError{}).text));

    const VersionResult version = link.requestVersion();
    QVERIFY(link.isProgrammerConnected());
    QCOMPARE(version.status, VersionStatus::Ok);
    MemoryLog firmwareLog;
    logVersion(version, firmwareLog);
    QCOMPARE(firmwareLog.lines, QStringList{"Programmer FW Version:12.34"});

    DeviceStatus status;
    MemoryLog locoLog;
    TrackPower power(link, status);
    // The log is attached before power changes so every power line is captured.
    logPowerLines(power, locoLog);
    power.powerOn();
    QVERIFY(status.trackPowerOn);

    StatusPoll poll(link, status);
    poll.pollOnce();
    QCOMPARE(status.voltageText, QStringLiteral("11.75"));
    QCOMPARE(status.voltageState, 1);
    QCOMPARE(status.currentText, QStringLiteral("1.25"));
    QCOMPARE(status.protectionText, QStringLiteral(" Normal Op."));

    power.powerOff();
    QVERIFY(!status.trackPowerOn);
    // Switching off yields two log lines, POWER OFF then RESET uC.
    QCOMPARE(locoLog.lines, (QStringList{"POWER ON", "POWER OFF", "RESET uC"}));
    QVERIFY(!link.isPortFailed());
    QVERIFY(prompts.messages.isEmpty());
    link.closePort();
}

void TestSimSerialPath::simulatorQuitsCleanlyOnTerminate()
{
    SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {});
    const std::optional<QString> startError = sim.start();
    QVERIFY2(!startError, qPrintable(startError.value_or(QString())));
    // The simulator's port is a pseudo-terminal under /dev.
    QVERIFY(sim.portPath().startsWith(QLatin1String("/dev/")));
    QVERIFY(sim.stop());
}

QTEST_GUILESS_MAIN(TestSimSerialPath)
#include "tst_sim_serial_path.moc"
