/*
 * Drives a DeviceSession over a simulated port to an emulated Programmer, timed by a virtual
 * clock. It checks start, a port that will not open, and an unplug followed by a replug. Each test
 * builds a fresh SessionRig, calls start, then inspects the link, the poll, the emulator's
 * recorded commands and the portLost spy. The unplug test switches the emulator's disappeared
 * fault on and off, and calls release before starting again.
 */
#include "EmulatorRig.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A session on the emulated Programmer whose port is not opened yet.
struct SessionRig
{
    // Members are built in declaration order: the port needs the emulator and clock, the session
    // needs the port and clock, and the spy needs the session, so this order must be kept.
    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort port{emulator, clock};
    DeviceSession session{port, clock};
    QSignalSpy lost{&session, &DeviceSession::portLost};
    const QString portName = QString::fromLatin1(SimulatedPort::kPortName);
};

} // namespace

// The device session: started, unplugged under an exchange, plugged in again.
class DeviceSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void startOpensPollsAndAsksTheVersion_data()
    {
        QTest::addColumn<bool>("poll");
        QTest::newRow("window") << true;
        QTest::newRow("zub") << false;
    }

    void startOpensPollsAndAsksTheVersion()
    {
        QFETCH(bool, poll);
        SessionRig r;
        const std::optional<VersionResult> version = r.session.start(r.portName, poll);
        QVERIFY(version);
        QVERIFY(version->isOk());
        QCOMPARE(version->version, QString::fromLatin1(r.emulator.version()));
        QVERIFY(r.session.link().isProgrammerConnected());
        QCOMPARE(r.session.poll().isActive(), poll);
        // Whether or not the poll runs, the version request is the last command the emulator has
        // seen right after start.
        QCOMPARE(r.emulator.commands().constLast().letter, 'V');
    }

    void startOnAPortThatWillNotOpen()
    {
        SessionRig r;
        // COM99 is not the simulated port's name, so the open fails, start returns an empty
        // optional and no command is sent.
        QVERIFY(!r.session.start(QStringLiteral("COM99")));
        QVERIFY(r.session.link().lastOpenError());
        QVERIFY(!r.session.poll().isActive());
        QVERIFY(r.emulator.commands().isEmpty());
    }

    void unplugThenReplug()
    {
        SessionRig r;
        QVERIFY(r.session.start(r.portName));

        r.emulator.faults().disappeared = true;
        // One poll against the vanished device is enough to mark the port failed, stop the poll
        // and emit portLost once.
        r.session.poll().pollOnce();
        QCOMPARE(r.lost.size(), 1);
        QVERIFY(r.session.link().isPortFailed());
        QVERIFY(!r.session.poll().isActive());
        // Nothing reaches a lost port, and a CV job ends without waiting for an answer.
        const qsizetype commands = r.emulator.commands().size();
        // Time comes from the virtual clock, so the bound below limits how far the job moved the
        // link's clock, not wall time.
        const qint64 before = r.clock.nowMs();
        QVERIFY(!r.session.cvJobs().runOne(CvJob::read(1)).isOk());
        QVERIFY(r.clock.nowMs() - before < 1000);
        QCOMPARE(r.emulator.commands().size(), commands);

        r.session.release();
        QVERIFY(!r.session.link().port().isOpen());
        QVERIFY(!r.session.link().isProgrammerConnected());
        // Still unplugged: the port will not open.
        QVERIFY(!r.session.start(r.portName));

        r.emulator.faults().disappeared = false;
        const std::optional<VersionResult> version = r.session.start(r.portName);
        QVERIFY(version && version->isOk());
        QVERIFY(!r.session.link().isPortFailed());
        QVERIFY(r.session.poll().isActive());
        r.session.power().powerOn();
        QCOMPARE(r.session.cvJobs().runOne(CvJob::read(8)).status, CvStatus::Ok);
        // Neither release nor the second start emits another portLost.
        QCOMPARE(r.lost.size(), 1);
    }
};

QTEST_GUILESS_MAIN(DeviceSessionTest)
#include "tst_devicesession.moc"
