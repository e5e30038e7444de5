/*
 * Exercises LocomotiveControl without widgets against the emulated Programmer of an EmulatorRig,
 * on virtual time. Each Bench forwards the control's operated signal to showOperateResult, so the
 * rig's log and prompts read as on the page. Tests pin the command letter and operand bytes per
 * speed-step mode and direction, switching track power on before an exchange, acknowledgement
 * deadlines and post-operand pauses counted in 100 ms ticks, whole-group function bytes, refusal
 * of unusable addresses, clamping of speed to the step mode, the slide timer and direction
 * toggling.
 */
#include "EmulatorRig.h"
#include "LocomotiveControl.h"
#include "StatusPoll.h"

#include <QSignalSpy>
#include <QTest>

// The exchanges of the locomotive page against the emulated Programmer, on virtual time.
class LocomotiveControlTest : public QObject
{
    Q_OBJECT

private:
    // The control with its outcomes shown as the page shows them.
    struct Bench
    {
        Bench()
        {
            rig.clock.processQtEvents = true;
            // The control is the connection's context, so the connection ends with it. The lambda
            // captures the Bench itself, which the tests never copy or move.
            QObject::connect(&control, &LocomotiveControl::operated, &control,
                             [this](const OperateResult &result) {
                                 showOperateResult(result, rig.locoLog, rig.prompts);
                             });
        }

        EmulatorRig rig;
        // Declared after rig because it takes references to rig's link, status and power.
        LocomotiveControl control{rig.link, rig.status, rig.power};
    };

private slots:
    void goSendsAddressAndSpeedByte_data()
    {
        QTest::addColumn<int>("speedSteps");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("address");
        QTest::addColumn<char>("command");
        QTest::addColumn<QByteArray>("operands");
        // The step mode chooses the letter: S for 128 steps, Y for 28 and Z for 14. The first
        // operand is the address.
        QTest::newRow("128 forward 126") << 126 << false << 126 << "3" << 'S' << bytes({3, 255});
        QTest::newRow("28 reverse 2") << 28 << true << 2 << "3" << 'Y' << bytes({3, 6});
        QTest::newRow("28 forward 28") << 28 << false << 28 << "3" << 'Y' << bytes({3, 252});
        QTest::newRow("14 reverse 14") << 14 << true << 14 << "3" << 'Z' << bytes({3, 119});
        QTest::newRow("stop forward") << 126 << false << 0 << "3" << 'S' << bytes({3, 128});
        // Only the low byte of the address is sent: 300 − 256 = 44.
        QTest::newRow("address 300 sends its low byte")
            << 126 << false << 60 << "300" << 'S' << bytes({44, 189});
    }

    void goSendsAddressAndSpeedByte()
    {
        QFETCH(int, speedSteps);
        QFETCH(bool, reverse);
        QFETCH(int, speed);
        QFETCH(QString, address);
        QFETCH(char, command);
        QFETCH(QByteArray, operands);
        Bench bench;
        bench.rig.powerOn();
        bench.control.setSpeedSteps(speedSteps);
        if (reverse)
            bench.control.toggleDirection();
        bench.control.setSpeed(speed);
        bench.control.setAddressText(address);
        const qsizetype before = bench.rig.emulator.commands().size();

        const OperateResult result = bench.control.go();

        QCOMPARE(result.status, OperateStatus::Acknowledged);
        // sent holds the letter followed by the operands, so a full exchange reads back as the
        // whole command.
        QCOMPARE(result.sent, QByteArray(1, command) + operands);
        const auto sent = bench.rig.commandsFrom(before);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().letter, command);
        QCOMPARE(sent.first().operands, operands);
        QVERIFY(sent.first().complete);
        // The log shows three lines: the GO marker, the raw speed byte, then the speed as set. For
        // 126 forward these are 255 and 126.
        QCOMPARE(
            bench.rig.locoLog.lines,
            QStringList(
                {QStringLiteral("Speed GO"),
                 QStringLiteral("Speed Addr:%1 Value:%2").arg(address).arg(quint8(operands.at(1))),
                 QStringLiteral("Speed Addr:%1 Value:%2").arg(address).arg(speed)}));
        // engineRunning follows the acknowledged speed, so a stop row leaves it false.
        QCOMPARE(bench.rig.status.engineRunning, speed != 0);
        // Every exchange must end with the link released, or the status poll would stay locked
        // out.
        QVERIFY(!bench.rig.link.isLinkBusy());
    }

    void goSwitchesTrackPowerOnFirst()
    {
        Bench bench;
        // No powerOn here, so go itself sends D first and logs POWER ON. Speed 60 then goes out as
        // byte 189.
        bench.control.setSpeed(60);
        bench.control.go();
        const auto sent = bench.rig.emulator.commands();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).letter, 'D');
        QCOMPARE(sent.at(1).letter, 'S');
        QCOMPARE(sent.at(1).operands, bytes({3, 189}));
        QCOMPARE(bench.rig.locoLog.lines.first(), QStringLiteral("POWER ON"));
        QVERIFY(bench.rig.status.trackPowerOn);
    }

    void stopSendsSpeedZeroAndClearsEngineRunning()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.control.setSpeed(40);
        bench.control.go();
        QVERIFY(bench.rig.status.engineRunning);
        QSignalSpy speed(&bench.control, &LocomotiveControl::speedChanged);

        bench.control.stopLoco();

        QCOMPARE(bench.rig.lastCommand().operands, bytes({3, 128}));
        // stopLoco emits speedChanged exactly once as it resets the speed to 0 and sends byte 128.
        QCOMPARE(speed.count(), 1);
        QCOMPARE(bench.control.speed(), 0);
        QVERIFY(!bench.rig.status.engineRunning);
        QCOMPARE(bench.rig.locoLog.lines.last(), QStringLiteral("Speed Addr:3 Value:0"));
    }

    // Wait 2 ticks, accepted while ReplyTicks is below 3.
    void goAcknowledgementDeadline_data()
    {
        // Delays measured from the letter: 0 and 250 ms fall inside the accepted ticks, while 310
        // ms lands after the wait has ended.
        QTest::addColumn<int>("ackDelayMs");
        QTest::addColumn<bool>("acknowledged");
        QTest::newRow("at once") << 0 << true;
        QTest::newRow("in the third tick") << 250 << true;
        QTest::newRow("after the wait") << 310 << false;
    }

    void goAcknowledgementDeadline()
    {
        QFETCH(int, ackDelayMs);
        QFETCH(bool, acknowledged);
        Bench bench;
        bench.rig.powerOn();
        bench.rig.emulator.faults().ackDelayMs = ackDelayMs;
        bench.control.setSpeed(10);

        bench.control.go();

        // A late acknowledgement sends no operands at all.
        QCOMPARE(bench.rig.emulator.receivedData(),
                 acknowledged ? QByteArray("DS\x03\x8b") : QByteArray("DS"));
        // A missed deadline logs NACK in place of Speed GO and leaves engineRunning false.
        QCOMPARE(bench.rig.locoLog.lines.first(),
                 acknowledged ? QStringLiteral("Speed GO") : QStringLiteral("NACK"));
        QCOMPARE(bench.rig.status.engineRunning, acknowledged);
        QVERIFY(!bench.rig.link.isLinkBusy());
    }

    // After the operands the link stays held for the pause, so the poll cannot interleave.
    void operandsAreFollowedByThePause_data()
    {
        // operation picks go (0), emergencyStop (1) or sendFunction (2). The E-STOP holds the link
        // for 10 ticks, the other two for 2.
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("pauseTicks");
        QTest::newRow("GO") << 0 << 2;
        QTest::newRow("E-STOP") << 1 << 10;
        QTest::newRow("function") << 2 << 2;
    }

    void operandsAreFollowedByThePause()
    {
        QFETCH(int, operation);
        QFETCH(int, pauseTicks);
        Bench bench;
        bench.rig.powerOn();
        qint64 released = -1;
        // Records the virtual time at which the link reports free. It stays -1 if the link is
        // never released.
        connect(&bench.rig.link, &ProgrammerLink::linkBusyChanged, this, [&](bool busy) {
            if (!busy)
                released = bench.rig.clock.nowMs();
        });
        if (operation == 0)
            bench.control.go();
        else if (operation == 1)
            bench.control.emergencyStop();
        else
            bench.control.sendFunction(1, true);

        const qint64 lastByte = bench.rig.emulator.receivedBytes().constLast().atMs;
        const qint64 pauseMs = released - lastByte;
        // The pause runs from the last byte received to the release. It must exceed the ticks and
        // may run at most one tick more plus 20 ms slack; for GO that is 201 to 320 ms.
        QVERIFY2(pauseMs > pauseTicks * 100 && pauseMs <= (pauseTicks + 1) * 100 + 20,
                 qPrintable(QString::number(pauseMs)));
    }

    void emergencyStopWithPowerOff()
    {
        Bench bench;
        // Power is off, so the emergency stop first sends D and then S with address 3. The log's
        // last line keeps the speed of 40 that was set before the stop.
        bench.control.setSpeed(40);
        QSignalSpy speed(&bench.control, &LocomotiveControl::speedChanged);

        bench.control.emergencyStop();

        const auto sent = bench.rig.emulator.commands();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).letter, 'D');
        QCOMPARE(sent.at(1).letter, 'S');
        QCOMPARE(sent.at(1).operands, bytes({3, 129}));
        QCOMPARE(bench.rig.locoLog.lines,
                 QStringList({"POWER ON", "Emergency Stop", "Emergency Stop Addr:3 Value:40"}));
        // speedChanged fires once, for the reset to 0.
        QCOMPARE(speed.count(), 1);
        QCOMPARE(bench.control.speed(), 0);
        QVERIFY(!bench.rig.status.engineRunning);
        QVERIFY(!bench.rig.link.isLinkBusy());
        // Power On released the link; the stop must not have run while the poll could get in.
        const qint64 powerOnAck = sent.at(0).atMs;
        // Measured in virtual milliseconds from when D was received to when S was received.
        QVERIFY(sent.at(1).atMs - powerOnAck >= 500);
    }

    void emergencyStopInReverseAndTwentyEightSteps()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.control.setSpeedSteps(28);
        bench.control.toggleDirection();
        bench.control.emergencyStop();
        // In 28-step mode the stop goes out as Y, reverse, with byte 1.
        QCOMPARE(bench.rig.lastCommand().letter, 'Y');
        QCOMPARE(bench.rig.lastCommand().operands, bytes({3, 1}));
    }

    // Wait 10 ticks, accepted while ReplyTicks is below 11.
    void emergencyStopAcknowledgementDeadline_data()
    {
        QTest::addColumn<int>("ackDelayMs");
        QTest::addColumn<bool>("acknowledged");
        // 1050 ms still falls within the eleventh tick; 1110 ms does not, so only D and S arrive
        // and the log starts with NACK.
        QTest::newRow("in the eleventh tick") << 1050 << true;
        QTest::newRow("after the wait") << 1110 << false;
    }

    void emergencyStopAcknowledgementDeadline()
    {
        QFETCH(int, ackDelayMs);
        QFETCH(bool, acknowledged);
        Bench bench;
        bench.rig.powerOn();
        bench.rig.emulator.faults().ackDelayMs = ackDelayMs;
        bench.control.setSpeed(20);

        bench.control.emergencyStop();

        QCOMPARE(bench.rig.emulator.receivedData(),
                 acknowledged ? QByteArray("DS\x03\x81") : QByteArray("DS"));
        QCOMPARE(bench.rig.locoLog.lines.first(),
                 acknowledged ? QStringLiteral("Emergency Stop") : QStringLiteral("NACK"));
        // A stop the Programmer never took leaves the speed showing what the engine still does.
        QCOMPARE(bench.control.speed(), acknowledged ? 0 : 20);
    }

    void functionsOfAGroupGoOutTogether()
    {
        Bench bench;
        bench.rig.powerOn();
        const qsizetype before = bench.rig.emulator.commands().size();

        // Each toggle resends the whole group 4 byte: F13 gives 1, then F15 adds 4 for 5. Both log
        // lines name the group.
        bench.control.functionBoxToggled(13, true);
        bench.control.functionBoxToggled(15, true);

        const auto sent = bench.rig.commandsFrom(before);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).letter, 'X');
        QCOMPARE(sent.at(0).operands, bytes({3, 4, 1}));
        QCOMPARE(sent.at(1).operands, bytes({3, 4, 5}));
        QCOMPARE(bench.rig.locoLog.lines,
                 QStringList({"Speed Addr:3 Group:4 Value:1", "Speed Addr:3 Group:4 Value:5"}));
    }

    void functionBoxWithPowerOffSendsNothing()
    {
        Bench bench;
        // With power off nothing is sent. The group 1 byte stays 0, and nothing is logged.
        bench.control.functionBoxToggled(3, true);
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
        QCOMPARE(int(bench.control.functionGroupBits().group(1)), 0);
        QVERIFY(bench.rig.locoLog.lines.isEmpty());
    }

    void unacknowledgedFunctionKeepsItsGroup()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.control.sendFunction(1, true);
        // The next acknowledgement is dropped, so the F2 exchange sends only its letter X.
        bench.rig.emulator.faults().droppedAcks = 1;

        const OperateResult result = bench.control.sendFunction(2, true);

        QCOMPARE(result.status, OperateStatus::NotAcknowledged);
        QCOMPARE(result.sent, QByteArray("X"));
        QCOMPARE(bench.rig.locoLog.lines, QStringList({"Speed Addr:3 Group:1 Value:1", "NACK"}));
        // Group 1 keeps 1 (F1 alone), so the unacknowledged F2 bit is not kept.
        QCOMPARE(int(bench.control.functionGroupBits().group(1)), 1);
        // The bytes received read D, the full F1 command X 3 1 1, then the lone X of F2.
        QCOMPARE(bench.rig.emulator.receivedData(), QByteArray("DX\x03\x01\x01X"));
        QVERIFY(!bench.rig.link.isLinkBusy());
    }

    void holdOutlastsTheNestedPowerOn_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("Go") << 0 << "Speed Addr:3 Value:20";
        QTest::newRow("E-STOP") << 1 << "Emergency Stop Addr:3 Value:20";
    }

    void holdOutlastsTheNestedPowerOn()
    {
        QFETCH(int, operation);
        QFETCH(QString, lastLine);
        Bench bench;
        // A live StatusPoll competes for the link while go or emergencyStop first has to switch
        // track power on.
        StatusPoll poll(bench.rig.link, bench.rig.status);
        bench.control.setAddressText(QStringLiteral("3"));
        bench.control.setSpeed(20);
        // The poll's timer may fire at any pump; it must find the link held every time.
        bool releasedMidway = false;
        // Runs at every pump of the virtual clock. It notes whether the link was ever free and
        // tries a poll each time.
        bench.rig.clock.onPump = [&] {
            releasedMidway |= !bench.rig.link.isLinkBusy();
            poll.pollOnce();
        };

        if (operation == 0)
            bench.control.go();
        else
            bench.control.emergencyStop();
        // Cleared so that no poll runs during the checks below.
        bench.rig.clock.onPump = nullptr;

        QVERIFY(!releasedMidway);
        QVERIFY(!bench.rig.emulator.receivedData().contains('I'));
        QCOMPARE(bench.rig.locoLog.lines.constFirst(), QStringLiteral("POWER ON"));
        QCOMPARE(bench.rig.locoLog.lines.constLast(), lastLine);
        QVERIFY(!bench.rig.link.isLinkBusy());
    }

    void cancelEndsTheWait()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.rig.emulator.faults().ackDelayMs = 800;
        // The acknowledgement is 800 ms late. Cancel is requested once more than 200 ms have
        // passed since the last command.
        bench.rig.clock.onPump = [&] {
            if (bench.rig.clock.nowMs() > 200 + bench.rig.emulator.commands().constLast().atMs)
                bench.rig.link.requestCancel();
        };
        const qint64 start = bench.rig.clock.nowMs();

        bench.control.sendFunction(5, true);

        QCOMPARE(bench.rig.locoLog.lines, QStringList({"NACK"}));
        // The exchange ends well before the 800 ms delay, with only NACK logged.
        QVERIFY(bench.rig.clock.nowMs() - start < 500);
    }

    void unusableAddressIsRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        // Eleven digits cannot be read as a number, so they are refused like the empty text.
        QTest::newRow("too long for a number") << "99999999999";
    }

    void unusableAddressIsRefused()
    {
        QFETCH(QString, address);
        Bench bench;
        bench.control.setAddressText(address);
        // All three operations are refused without a byte. Each one prompts once, so three
        // identical messages are expected.
        const QList<OperateResult> results{bench.control.go(), bench.control.emergencyStop(),
                                           bench.control.sendFunction(1, true)};
        for (const OperateResult &result : results) {
            QCOMPARE(result.status, OperateStatus::InvalidAddress);
            QVERIFY(result.sent.isEmpty());
        }
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
        QCOMPARE(bench.rig.prompts.messages, QStringList(3, "Invalid locomotive address"));
        QVERIFY(!bench.rig.link.isLinkBusy());
    }

    void speedStepsClampTheSpeed()
    {
        Bench bench;
        bench.control.setSpeed(100);
        QSignalSpy steps(&bench.control, &LocomotiveControl::speedStepsChanged);
        QSignalSpy speed(&bench.control, &LocomotiveControl::speedChanged);

        // Switching to 28 steps clamps the speed of 100 to 28. Both signals carry 28, and nothing
        // is sent.
        bench.control.setSpeedSteps(28);

        QCOMPARE(bench.control.speedSteps(), 28);
        QCOMPARE(steps.takeFirst().at(0).toInt(), 28);
        QCOMPARE(speed.takeFirst().at(0).toInt(), 28);
        bench.control.setSpeed(40);
        // Later speeds stay clamped to the mode's maximum: 40 becomes 28.
        QCOMPARE(bench.control.speed(), 28);
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
    }

    void slideSpeedSendsAfterTheSliderRests()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.control.setSpeed(10);
        // Without slide speed, setSpeed does not arm the timer.
        QVERIFY(!bench.control.slideTimerActive());
        bench.control.setSlideSpeed(true);

        bench.control.setSpeed(20);
        QVERIFY(bench.control.slideTimerActive());
        const qsizetype before = bench.rig.emulator.commands().size();
        // The timer is fired by hand. The resting speed of 20 goes out as byte 149, and the timer
        // stops.
        bench.control.slideTimerFired();

        QVERIFY(!bench.control.slideTimerActive());
        const auto sent = bench.rig.commandsFrom(before);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().operands, bytes({3, 149}));
    }

    void slideTimerWithoutSlideSpeedSendsNothing()
    {
        Bench bench;
        bench.control.startSlideTimer();
        // The timer can be started by hand, but without slide speed firing it only stops it and
        // sends nothing.
        bench.control.slideTimerFired();
        QVERIFY(!bench.control.slideTimerActive());
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
    }

    void slideSpeedWaitsForABusyLink()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.control.setSlideSpeed(true);
        bench.control.setSpeed(20);
        // An optional lets the hold be released mid-test through reset.
        std::optional<LinkHold> hold(std::in_place, bench.rig.link);
        const qsizetype before = bench.rig.emulator.commands().size();

        bench.control.slideTimerFired();

        // While the link is busy, firing leaves the timer armed and sends nothing. After the hold
        // is released, the next firing sends the speed.
        QVERIFY(bench.control.slideTimerActive());
        QCOMPARE(bench.rig.emulator.commands().size(), before);
        hold.reset();
        bench.control.slideTimerFired();
        QCOMPARE(bench.rig.lastCommand().operands, bytes({3, 149}));
    }

    void directionToggles()
    {
        Bench bench;
        QSignalSpy direction(&bench.control, &LocomotiveControl::directionChanged);
        bench.control.toggleDirection();
        bench.control.toggleDirection();
        QCOMPARE(direction.count(), 2);
        // The signal carries the new reverse state: true after the first toggle, false after the
        // second.
        QCOMPARE(direction.at(0).at(0).toBool(), true);
        QCOMPARE(direction.at(1).at(0).toBool(), false);
        QVERIFY(!bench.control.isDirectionReverse());
    }
};

QTEST_MAIN(LocomotiveControlTest)
#include "tst_locomotivecontrol.moc"
