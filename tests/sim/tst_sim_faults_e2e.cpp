#include "DeviceStatus.h"
#include "MemoryLog.h"
#include "ProgrammerLink.h"
#include "QtSerialPort.h"
#include "RealLinkClock.h"
#include "SimProcess.h"
#include "TrackPower.h"

#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// zub-sim's fault options seen through the application's real serial path.
class TestSimFaultsE2e : public QObject
{
    Q_OBJECT

private slots:
    void unacknowledgedLetterAndVanishing()
    {
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {"--no-ack", "D", "--vanish-after", "2"});
        const std::optional<QString> startError = sim.start();
        QVERIFY2(!startError, qPrintable(startError.value_or(QString())));

        const int watcher = ::open(qPrintable(sim.portPath()), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        QVERIFY(watcher >= 0);
        {
            QtSerialPort port;
            RealLinkClock clock;
            ProgrammerLink link(port, clock);
            QVERIFY(link.openPort(sim.portPath()));
            DeviceStatus status;
            MemoryLog locoLog;
            TrackPower power(link, status);
            logPowerLines(power, locoLog);
            power.powerOn();
            power.powerOff();
            QCOMPARE(locoLog.lines, (QStringList{"NACK", "POWER OFF", "RESET uC"}));
            QVERIFY(!status.trackPowerOn);
            link.closePort();
        }
        // The unplug shows as a hang-up on the line, not as silence.
        pollfd line{watcher, POLLIN, 0};
        const int ready = ::poll(&line, 1, 10'000);
        ::close(watcher);
        QCOMPARE(ready, 1);
        QVERIFY(line.revents & (POLLHUP | POLLERR));
        QVERIFY(sim.stop());
    }

    void malformedFaultIsRefused()
    {
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {"--noise", "XYZ"});
        const std::optional<QString> startError = sim.start();
        QVERIFY(startError);
        QVERIFY2(startError->contains(QLatin1String("--noise needs pairs of hex digits")),
                 qPrintable(*startError));
    }
};

QTEST_GUILESS_MAIN(TestSimFaultsE2e)
#include "tst_sim_faults_e2e.moc"
