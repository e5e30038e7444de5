/*
 * Tests the accessory control against the emulated Programmer: switching a coil sends a 'T'
 * command and waits for the acknowledgement. Each switch records the coil in a table of output
 * groups, selects that group and signals a repaint. The Bench connects the control's operated
 * signal to the page's result display, so log lines and prompts can be checked. Each test powers
 * the track on through the rig first, unless it tests the power-off case.
 */
#include "AccessoryControl.h"
#include "EmulatorRig.h"

#include <QSignalSpy>
#include <QTest>

// Lets Coil be a column type in the data tables.
Q_DECLARE_METATYPE(Coil)

// The accessory exchange against the emulated Programmer, and the outputs it records.
class AccessoryControlTest : public QObject
{
    Q_OBJECT

private:
    // The control with its outcomes shown as the page shows them.
    struct Bench
    {
        Bench()
        {
            rig.clock.processQtEvents = true;
            // Passing the control as the context ties the connection to its lifetime, and the
            // lambda writes into the rig's log and prompts.
            QObject::connect(&control, &AccessoryControl::operated, &control,
                             [this](const OperateResult &result) {
                                 showOperateResult(result, rig.locoLog, rig.prompts);
                             });
        }

        EmulatorRig rig;
        // Declared after rig so that rig's link and status exist when the control is built from
        // them.
        AccessoryControl control{rig.link, rig.status};
    };

private slots:
    void switchCoil_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<Coil>("coil");
        QTest::addColumn<QByteArray>("operands");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("bits");
        // The operands are address minus 1 as a high and a low byte, then 1 for green or 0 for
        // red. Address 2048 gives 2047 = 7 * 256 + 255. The group is (address − 1) / 4. Within a
        // group, pair p has its red bit at 2(p − 1) and its green bit one above it. Address 8 is 7
        // / 4 = group 1, pair 4, so green is bit 7.
        QTest::newRow("1 green") << 1 << Coil::Green << bytes({0, 0, 1})
                                 << "Address: 1 Activate Green Coil" << 0 << 0b0000'0010;
        QTest::newRow("2048 red") << 2048 << Coil::Red << bytes({7, 255, 0})
                                  << "Address: 2048 Activate Red Coil" << 511 << 0b0100'0000;
        QTest::newRow("8 green") << 8 << Coil::Green << bytes({0, 7, 1})
                                 << "Address: 8 Activate Green Coil" << 1 << 0b1000'0000;
    }

    void switchCoil()
    {
        QFETCH(int, address);
        QFETCH(Coil, coil);
        QFETCH(QByteArray, operands);
        QFETCH(QString, line);
        QFETCH(int, group);
        QFETCH(int, bits);
        Bench bench;
        bench.rig.powerOn();
        QSignalSpy repaint(&bench.control, &AccessoryControl::outputsChanged);

        const OperateResult result = bench.control.switchCoil(address, coil);

        QCOMPARE(result.status, OperateStatus::Acknowledged);
        QCOMPARE(result.sent, "T" + operands);
        QCOMPARE(bench.rig.lastCommand().letter, 'T');
        QCOMPARE(bench.rig.lastCommand().operands, operands);
        QCOMPARE(bench.rig.locoLog.lines, QStringList({"Accessory Do", line}));
        QCOMPARE(bench.control.selectedGroup(), group);
        QCOMPARE(int(bench.control.selectedGroupBits()), bits);
        // Exactly one repaint for one switch.
        QCOMPARE(repaint.count(), 1);
        // The link must be free again once the exchange ends.
        QVERIFY(!bench.rig.link.isLinkBusy());
    }

    void accessoryCommandDoesNotPurge()
    {
        Bench bench;
        bench.rig.powerOn();
        // A stale acknowledgement still waiting in the input is taken for this command's.
        bench.rig.emulator.injectNoise("t", bench.rig.clock.nowMs());
        bench.rig.emulator.faults().droppedAcks = 1;
        bench.control.switchCoil(5, Coil::Red);
        QCOMPARE(bench.rig.locoLog.lines.first(), QStringLiteral("Accessory Do"));
    }

    void groupButtonUsesTheSelectedGroup()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.control.selectGroup(3);
        QSignalSpy chosen(&bench.control, &AccessoryControl::addressChosen);

        // Group 3, pair 2 is address 3 * 4 + 2 = 14. It is reported through addressChosen and sent
        // as 13 = 0x0d.
        bench.control.switchGroupCoil(2, Coil::Green);

        QCOMPARE(chosen.takeFirst().at(0).toInt(), 14);
        QCOMPARE(bench.rig.lastCommand().operands, bytes({0, 13, 1}));
        // Pair 2 green is bit 3.
        QCOMPARE(int(bench.control.selectedGroupBits()), 0b0000'1000);
    }

    void withPowerOffNothingIsSentButTheCoilIsRecorded()
    {
        Bench bench;
        // No powerOn here, so the track is off.
        const OperateResult result = bench.control.switchCoil(6, Coil::Green);
        QCOMPARE(result.status, OperateStatus::PowerRequired);
        QVERIFY(result.sent.isEmpty());
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
        QCOMPARE(bench.rig.prompts.messages,
                 QStringList({"First Enable DCC or Stop Runing Engine"}));
        QVERIFY(bench.rig.locoLog.lines.isEmpty());
        // The coil is recorded even when refused: address 6 is group 5 / 4 = 1, pair 2, green bit
        // 3.
        QCOMPARE(int(bench.control.outputs().group(1)), 0b0000'1000);
        QVERIFY(!bench.rig.link.isLinkBusy());
    }

    // Wait 20 ticks, accepted while ReplyTicks is below 20.
    void acknowledgementDeadline_data()
    {
        QTest::addColumn<int>("ackDelayMs");
        QTest::addColumn<bool>("acknowledged");
        // According to the row names, 1950 ms falls in the twentieth tick of the wait and 2050 ms
        // in the last tick, which is already too late.
        QTest::newRow("in the twentieth tick") << 1950 << true;
        QTest::newRow("in the last tick of the wait") << 2050 << false;
        QTest::newRow("never") << -1 << false;
    }

    void acknowledgementDeadline()
    {
        QFETCH(int, ackDelayMs);
        QFETCH(bool, acknowledged);
        Bench bench;
        bench.rig.powerOn();
        // −1 means the acknowledgement never comes.
        if (ackDelayMs < 0)
            bench.rig.emulator.faults().droppedAcks = 1;
        else
            bench.rig.emulator.faults().ackDelayMs = ackDelayMs;

        const OperateResult result = bench.control.switchCoil(1, Coil::Red);

        QCOMPARE(result.isAcknowledged(), acknowledged);
        // "D" comes from powerOn. The three zero operands appear in the emulator's data only in
        // the acknowledged case.
        QCOMPARE(bench.rig.emulator.receivedData(),
                 acknowledged ? QByteArray("DT\x00\x00\x00", 5) : QByteArray("DT"));
        QCOMPARE(bench.rig.locoLog.lines.first(),
                 acknowledged ? QStringLiteral("Accessory Do") : QStringLiteral("NACK"));
        // Address 1 red, bit 0 of group 0, is recorded whether or not it was acknowledged.
        QCOMPARE(int(bench.control.outputs().group(0)), 0b0000'0001);
        QVERIFY(!bench.rig.link.isLinkBusy());
    }

    void addressOutsideTheRangeIsRefused_data()
    {
        QTest::addColumn<int>("address");
        QTest::newRow("0 (empty field)") << 0;
        QTest::newRow("2049") << 2049;
        QTest::newRow("4100") << 4100;
    }

    void addressOutsideTheRangeIsRefused()
    {
        QFETCH(int, address);
        Bench bench;
        bench.rig.powerOn();
        QSignalSpy repaint(&bench.control, &AccessoryControl::outputsChanged);

        const OperateResult result = bench.control.switchCoil(address, Coil::Green);

        QCOMPARE(result.status, OperateStatus::InvalidAddress);
        // Only the powerOn byte reached the emulator, so nothing was sent for the refused address.
        QCOMPARE(bench.rig.emulator.receivedData(), QByteArray("D"));
        QCOMPARE(bench.rig.prompts.messages, QStringList({"Accessory address must be 1 to 2048"}));
        QCOMPARE(repaint.count(), 0);
        // A refused address neither selects a group nor signals a repaint.
        QCOMPARE(bench.control.selectedGroup(), AccessoryControl::kInitialGroup);
    }

    void selectedGroupStaysWithinTheTable_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("selected");
        // Groups run from 0 to 511 (2048 addresses in groups of four), and requests outside that
        // range are clamped to the nearer end.
        QTest::newRow("below") << -1 << 0;
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 511 << 511;
        QTest::newRow("above") << 512 << 511;
    }

    void selectedGroupStaysWithinTheTable()
    {
        QFETCH(int, requested);
        QFETCH(int, selected);
        Bench bench;
        bench.control.selectGroup(requested);
        QCOMPARE(bench.control.selectedGroup(), selected);
    }

    void powerOnForgetsTheLowerGroups()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.control.switchCoil(14, Coil::Green);
        // Address 1100 is group 1099 / 4 = 274, pair 4, so red is bit 6.
        bench.control.switchCoil(1100, Coil::Red);
        QSignalSpy repaint(&bench.control, &AccessoryControl::outputsChanged);

        bench.control.resetOutputs();

        QCOMPARE(repaint.count(), 1);
        // Group 3 lies in the lower half and is cleared, while group 274 keeps its bits. One
        // repaint covers the whole reset.
        QCOMPARE(int(bench.control.outputs().group(3)), 0);
        QCOMPARE(int(bench.control.outputs().group(274)), 0b0100'0000);
    }
};

// Uses a full application object, unlike the guiless main in the outputs test.
QTEST_MAIN(AccessoryControlTest)
#include "tst_accessorycontrol.moc"
