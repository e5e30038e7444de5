/*
 * Starts the zub-sim binary with fault options and drives it through QtSerialPort and
 * ProgrammerLink, as the application does. One case has a command letter go unacknowledged and the
 * device vanish after two seconds, watching the port through a raw descriptor for the hang-up.
 * Another follows a stable symbolic link through an unplug and a replug, then checks the link is
 * removed on stop. The last two check that a link over a regular file and malformed noise bytes
 * stop the start with a message.
 */
#include "DeviceStatus.h"
#include "MemoryLog.h"
#include "ProgrammerLink.h"
#include "QtSerialPort.h"
#include "RealLinkClock.h"
#include "SimProcess.h"
#include "TrackPower.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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
        // Commands with letter D get no acknowledgement, and the device vanishes 2 seconds after
        // start.
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {"--no-ack", "D", "--vanish-after", "2"});
        const std::optional<QString> startError = sim.start();
        QVERIFY2(!startError, qPrintable(startError.value_or(QString())));

        // Opened before the link and kept open after closePort, so it still holds the line when
        // the device vanishes; non-blocking, so the open does not wait and poll does the waiting.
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
            // NACK is Power On's answer under --no-ack D; Power Off still logs its two lines.
            QCOMPARE(locoLog.lines, (QStringList{"NACK", "POWER OFF", "RESET uC"}));
            QVERIFY(!status.trackPowerOn);
            link.closePort();
        }
        // The unplug shows as a hang-up on the line, not as silence.
        pollfd line{watcher, POLLIN, 0};
        // Waits up to 10 seconds; 1 means the descriptor has an event.
        const int ready = ::poll(&line, 1, 10'000);
        ::close(watcher);
        QCOMPARE(ready, 1);
        // A hang-up or error flag, not readable data, marks the unplug.
        QVERIFY(line.revents & (POLLHUP | POLLERR));
        QVERIFY(sim.stop());
    }

    // The stable path is there while the device is, gone while it is unplugged, and leads to a
    // working Programmer again once it is back.
    void linkFollowsTheDeviceThroughAnUnplug()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString stableName = folder.filePath(QStringLiteral("ttyProgrammer"));
        // Vanishes 1 second after start and comes back 1 second later, each time under the stable
        // name.
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH),
                       {"--link", stableName, "--vanish-after", "1", "--replug-after", "1"});
        const std::optional<QString> startError = sim.start();
        QVERIFY2(!startError, qPrintable(startError.value_or(QString())));
        QCOMPARE(sim.portPath(), stableName);
        QVERIFY(QFileInfo(stableName).isSymLink());
        // While the device is there, the name points at a pseudo-terminal.
        QVERIFY(QFileInfo(stableName).symLinkTarget().startsWith(QLatin1String("/dev/pts/")));
        // First wait for the link to go (the unplug), then for the path to lead somewhere again
        // (the replug), each for up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(stableName).isSymLink(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(stableName).exists(), 5000);

        QtSerialPort port;
        RealLinkClock clock;
        ProgrammerLink link(port, clock);
        // Opened by the stable name, which after the replug leads to the new terminal.
        QVERIFY(link.openPort(stableName));
        MemoryLog firmwareLog;
        logVersion(link.requestVersion(), firmwareLog);
        QVERIFY(link.isProgrammerConnected());
        link.closePort();
        QVERIFY(sim.stop());
        // A link left behind would stand for a device that is not there.
        QVERIFY(!QFileInfo(stableName).isSymLink());
    }

    void linkOverAFileIsRefused()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString taken = folder.filePath(QStringLiteral("notes.txt"));
        QFile file(taken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Asks for a link at a path already taken by a regular file.
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {"--link", taken});
        const std::optional<QString> startError = sim.start();
        QVERIFY(startError);
        QVERIFY2(startError->contains(QLatin1String("is not a symbolic link")),
                 qPrintable(*startError));
        // The refused start leaves the file in place.
        QVERIFY(QFileInfo(taken).isFile());
    }

    void malformedFaultIsRefused()
    {
        // "XYZ" holds an odd number of characters and none of them is a hex digit.
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {"--noise", "XYZ"});
        const std::optional<QString> startError = sim.start();
        QVERIFY(startError);
        QVERIFY2(startError->contains(QLatin1String("--noise needs pairs of hex digits")),
                 qPrintable(*startError));
    }
};

QTEST_GUILESS_MAIN(TestSimFaultsE2e)
#include "tst_sim_faults_e2e.moc"
