/*
 * Checks the link's operations against the emulated Programmer on the rig's virtual clock. Each
 * test builds a Bench, sets emulator readings or faults, calls one operation (power, status poll,
 * version, CV read, cancel) and compares what the program logged and stored in its status with the
 * letters the emulator received. clock.onPump lets a test act in the middle of an operation, such
 * as injecting a fault once a given letter has gone out or cancelling once 'C' has arrived.
 */
#include "DecoderIdentity.h"
#include "EmulatorRig.h"
#include "StatusPoll.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The link's operations against the emulated Programmer, on virtual time.
struct Bench : EmulatorRig
{
    // A reference to the session's poll, bound when the Bench is built; the EmulatorRig base is
    // constructed first, so session already exists here.
    StatusPoll &poll = session.poll();
};

} // namespace

class TestLinkWithEmulator : public QObject
{
    Q_OBJECT

private slots:
    void powerOnAndOff();
    void powerOnAcknowledgement_data();
    void powerOnAcknowledgement();
    void powerOffWhenTheResetGoesUnanswered();
    void statusPollFillsDeviceStatus_data();
    void statusPollFillsDeviceStatus();
    void silentProgrammerLeavesTheStatusAlone();
    void versionRequest_data();
    void versionRequest();
    void cvReadAnswerFitsTheCollectionWindow();
    void cancelledExchangeLeavesNoStrayOperand();
    void unpluggedProgrammerStopsThePoll();
};

void TestLinkWithEmulator::powerOnAndOff()
{
    Bench bench;
    bench.power.powerOn();
    QVERIFY(bench.status.trackPowerOn);
    QVERIFY(bench.emulator.trackPowerOn());

    bench.power.powerOff();
    QVERIFY(!bench.status.trackPowerOn);
    QVERIFY(!bench.emulator.trackPowerOn());
    // powerOff sends 'F' and then 'R', and each step logs its own line.
    QCOMPARE(bench.locoLog.lines, (QStringList{"POWER ON", "POWER OFF", "RESET uC"}));
    QCOMPARE(bench.letters(), "DFR");
    QVERIFY(!bench.link.isLinkBusy());
}

void TestLinkWithEmulator::powerOnAcknowledgement_data()
{
    QTest::addColumn<int>("ackDelayMs");
    QTest::addColumn<int>("droppedAcks");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("trackPowerOn");

    // ackDelayMs delays the emulator's 'd' and droppedAcks loses it; a 'd' within the first tick
    // still counts.
    QTest::newRow("prompt") << 0 << 0 << "POWER ON" << true;
    QTest::newRow("within the first tick") << 150 << 0 << "POWER ON" << true;
    // The letter ends the wait, but the second tick has passed: not acknowledged.
    QTest::newRow("after two ticks") << 250 << 0 << "NACK" << false;
    QTest::newRow("lost") << 0 << 1 << "NACK" << false;
}

void TestLinkWithEmulator::powerOnAcknowledgement()
{
    QFETCH(int, ackDelayMs);
    QFETCH(int, droppedAcks);
    QFETCH(QString, logLine);
    QFETCH(bool, trackPowerOn);

    Bench bench;
    bench.emulator.faults().ackDelayMs = ackDelayMs;
    bench.emulator.faults().droppedAcks = droppedAcks;
    bench.power.powerOn();
    QCOMPARE(bench.locoLog.lines, QStringList{logLine});
    QCOMPARE(bench.status.trackPowerOn, trackPowerOn);
    QVERIFY(bench.status.lineIndicator);
    // In every row only 'D' is sent, so a missing acknowledgement is not retried, and the line
    // indicator is set either way.
    QCOMPARE(bench.letters(), "D");
}

void TestLinkWithEmulator::powerOffWhenTheResetGoesUnanswered()
{
    Bench bench;
    bench.power.powerOn();
    // Once 'F' is on its way, lose the next acknowledgement, which is the one for 'R'.
    bench.clock.onPump = [&bench] {
        // Checks droppedAcks == 0 and clears the hook, so exactly one acknowledgement is lost.
        if (bench.letters().endsWith('F') && bench.emulator.faults().droppedAcks == 0) {
            bench.emulator.faults().droppedAcks = 1;
            bench.clock.onPump = {};
        }
    };
    bench.power.powerOff();
    // 'F' was acknowledged, so track power is off, but the lost 'r' turns "RESET uC" into "NACK".
    QCOMPARE(bench.locoLog.lines, (QStringList{"POWER ON", "POWER OFF", "NACK"}));
    QVERIFY(!bench.status.trackPowerOn);
    QCOMPARE(bench.letters(), "DFR");
}

void TestLinkWithEmulator::statusPollFillsDeviceStatus_data()
{
    QTest::addColumn<double>("volts");
    QTest::addColumn<double>("amps");
    QTest::addColumn<char>("protection");
    QTest::addColumn<QString>("voltageText");
    QTest::addColumn<int>("voltageState");
    QTest::addColumn<QString>("currentText");
    QTest::addColumn<QString>("protectionText");
    QTest::addColumn<bool>("highLoad");

    // The voltage state is 2 for 14.50 and 12.00 and 1 for 11.99; protection '1' is the only row
    // reported as high load.
    QTest::newRow("normal") << 14.5 << 0.25 << '0' << "14.50" << 2 << "0.25"
                            << " Normal Op." << false;
    QTest::newRow("low, high load") << 11.99 << 1.5 << '1' << "11.99" << 1 << "1.50"
                                    << " HIGH Load" << true;
    QTest::newRow("no hardware") << 12.0 << 0.0 << '2' << "12.00" << 2 << "0.00"
                                 << "NO Hardware Detect" << false;
}

void TestLinkWithEmulator::statusPollFillsDeviceStatus()
{
    QFETCH(double, volts);
    QFETCH(double, amps);
    QFETCH(char, protection);
    QFETCH(QString, voltageText);
    QFETCH(int, voltageState);
    QFETCH(QString, currentText);
    QFETCH(QString, protectionText);
    QFETCH(bool, highLoad);

    Bench bench;
    bench.emulator.setVoltage(volts);
    bench.emulator.setCurrent(amps);
    bench.emulator.setProtection(protection);
    bench.poll.pollOnce();

    QCOMPARE(bench.status.voltageText, voltageText);
    QCOMPARE(bench.status.voltageState, voltageState);
    QCOMPARE(bench.status.currentText, currentText);
    QCOMPARE(bench.status.protectionText, protectionText);
    QCOMPARE(bench.status.highLoad, highLoad);
    QCOMPARE(bench.letters(), "I");
}

void TestLinkWithEmulator::silentProgrammerLeavesTheStatusAlone()
{
    Bench bench;
    bench.emulator.faults().silent = true;
    bench.poll.pollOnce();
    // With no reply the status keeps its initial "0.0" and state 0, and only one 'I' is sent.
    QCOMPARE(bench.status.voltageText, QStringLiteral("0.0"));
    QCOMPARE(bench.status.voltageState, 0);
    QCOMPARE(bench.emulator.receivedData(), "I");
}

void TestLinkWithEmulator::versionRequest_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("connected");

    // Connection needs a five-character version: "4.01" fails, while longer text passes with only
    // its first five characters kept.
    QTest::newRow("default") << QByteArray(ProgrammerEmulator::kDefaultVersion) << true;
    QTest::newRow("four characters") << QByteArray("4.01") << false;
    QTest::newRow("longer text is cut") << QByteArray("04.01b") << true;
}

void TestLinkWithEmulator::versionRequest()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, connected);

    Bench bench;
    bench.emulator.setVersion(version);
    const VersionResult result = bench.link.requestVersion();

    // The expected text is the first five characters whatever the outcome, and logVersion writes
    // it even for a failed request.
    const QString seen = QString::fromLatin1(version.left(5));
    QCOMPARE(result.isOk(), connected);
    QCOMPARE(result.version, seen);
    QCOMPARE(bench.link.isProgrammerConnected(), connected);
    QCOMPARE(bench.link.programmerVersion(), seen);
    MemoryLog firmwareLog;
    logVersion(result, firmwareLog);
    QCOMPARE(firmwareLog.lines, QStringList{"Programmer FW Version:" + seen});
}

void TestLinkWithEmulator::cvReadAnswerFitsTheCollectionWindow()
{
    Bench bench;
    bench.power.powerOn();
    // exchange consumes the 'c' acknowledgement, so the collected reply starts at the answer
    // itself.
    QVERIFY(bench.link.exchange(ProgrammerCommands::kReadCv, QByteArray("\x00\x08", 2)));

    // Collect as a CV read does: until 19 bytes or 21 ticks.
    WaitFor request;
    request.byteCount = ProgrammerCommands::kReadReplyLength;
    request.tickLimit = ProgrammerCommands::kReadReplyTicks;
    const QByteArray reply = bench.link.wait(request).bytes;

    // The answer is 'd', the two CV bytes, '=' and the value: 5 bytes, under the byte limit, so it
    // must arrive inside the tick window. CV 8 reads OwnMakerId.
    QCOMPARE(reply.size(), 5);
    QCOMPARE(reply.at(0), 'd');
    QCOMPARE(quint8(reply.at(4)), OwnMakerId);
    QCOMPARE(bench.emulator.commands().last().operands, QByteArray("\x00\x08", 2));
}

void TestLinkWithEmulator::unpluggedProgrammerStopsThePoll()
{
    Bench bench;
    bench.poll.start();
    // The spy exists before the fault is set, so both latches are counted.
    QSignalSpy latched(&bench.link, &ProgrammerLink::portErrorLatched);
    bench.emulator.faults().disappeared = true;
    bench.poll.pollOnce();
    QVERIFY(bench.link.isPortFailed());
    QVERIFY(!bench.poll.isActive());
    // The drain's read fails first, then the discard the user is told about.
    QCOMPARE(latched.count(), 2);
    QCOMPARE(latched.at(0).at(0).value<ProgrammerLink::PortFault>(),
             ProgrammerLink::PortFault::Read);
    QCOMPARE(latched.at(1).at(0).value<ProgrammerLink::PortFault>(),
             ProgrammerLink::PortFault::Discard);
    // The failed poll leaves the voltage text at its initial value.
    QCOMPARE(bench.status.voltageText, QStringLiteral("0.0"));
}

// A Cancel before the acknowledgement leaves the Programmer with a command whose operands never
// come; the next letter must not be taken for one of them.
void TestLinkWithEmulator::cancelledExchangeLeavesNoStrayOperand()
{
    Bench bench;
    // A 50 ms delay on the Programmer's answer keeps 'C' unacknowledged long enough for the cancel
    // to come first.
    bench.emulator.faults().slowCommandMs = 50;
    bool cancelled = false;
    // Runs on every pump; the flag makes the cancel happen once, as soon as the emulator has seen
    // 'C'.
    bench.clock.onPump = [&] {
        if (!cancelled && bench.emulator.receivedData().contains('C')) {
            bench.link.requestCancel();
            cancelled = true;
        }
    };
    {
        // The hold covers only the cancelled exchange and is released at the end of the block,
        // before the version request.
        const LinkHold hold(bench.link);
        QVERIFY(!bench.link.exchange(ProgrammerCommands::kReadCv, QByteArray(2, '\x01')));
    }
    QVERIFY(cancelled);
    // Hook and fault are cleared so the version request runs normally.
    bench.clock.onPump = {};
    bench.emulator.faults().slowCommandMs = 0;

    QVERIFY(bench.link.requestVersion().isOk());
    // The emulator logged 'V' as a new command, not as an operand of the abandoned 'C'.
    QCOMPARE(bench.emulator.commands().last().letter, 'V');
}

QTEST_GUILESS_MAIN(TestLinkWithEmulator)
#include "tst_link_with_emulator.moc"
