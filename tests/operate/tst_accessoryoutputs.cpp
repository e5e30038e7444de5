/*
 * Tests the pure accessory address arithmetic and the output table. Addresses 1 to 2048 map to
 * (address − 1) / 4 as the group and the remainder plus 1 as the pair, and to the operand bytes of
 * a command. The table keeps one bit for each coil of each pair, and clearing after power-on
 * empties only the lower half of the groups.
 */
#include "AccessoryOutputs.h"

#include <QTest>

Q_DECLARE_METATYPE(Coil)

class AccessoryOutputsTest : public QObject
{
    Q_OBJECT

private slots:
    void operands_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<Coil>("coil");
        QTest::addColumn<QByteArray>("expected");
        // The address minus 1 goes out big-endian, followed by 1 for green or 0 for red. 256
        // becomes 255 = 0x00ff, and 257 becomes 256 = 0x0100.
        QTest::newRow("1 green") << 1 << Coil::Green << QByteArray("\x00\x00\x01", 3);
        QTest::newRow("2048 red") << 2048 << Coil::Red << QByteArray("\x07\xff\x00", 3);
        QTest::newRow("256 green") << 256 << Coil::Green << QByteArray("\x00\xff\x01", 3);
        QTest::newRow("257 red") << 257 << Coil::Red << QByteArray("\x01\x00\x00", 3);
        QTest::newRow("14 green") << 14 << Coil::Green << QByteArray("\x00\x0d\x01", 3);
    }

    void operands()
    {
        QFETCH(int, address);
        QFETCH(Coil, coil);
        QFETCH(QByteArray, expected);
        QCOMPARE(AccessoryAddress::operands(address, coil), expected);
    }

    void groupAndPair_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("pair");
        QTest::newRow("1") << 1 << 0 << 1;
        QTest::newRow("4") << 4 << 0 << 4;
        QTest::newRow("8") << 8 << 1 << 4;
        QTest::newRow("14") << 14 << 3 << 2;
        QTest::newRow("2048") << 2048 << 511 << 4;
    }

    void groupAndPair()
    {
        QFETCH(int, address);
        QFETCH(int, group);
        QFETCH(int, pair);
        QCOMPARE(AccessoryAddress::groupOf(address), group);
        QCOMPARE(AccessoryAddress::pairOf(address), pair);
        // addressOf is the inverse: group * 4 + pair.
        QCOMPARE(AccessoryAddress::addressOf(group, pair), address);
    }

    void validAddresses()
    {
        QVERIFY(!AccessoryAddress::isValid(0));
        QVERIFY(AccessoryAddress::isValid(1));
        QVERIFY(AccessoryAddress::isValid(2048));
        QVERIFY(!AccessoryAddress::isValid(2049));
    }

    void lastCoilOfAPairWins()
    {
        AccessoryOutputs outputs;
        // Address 14 is group 3, pair 2. Red is bit 2 and green is bit 3, and recording one coil
        // clears the other coil of its pair.
        outputs.record(14, Coil::Red);
        QCOMPARE(int(outputs.group(3)), 0b0000'0100);
        outputs.record(14, Coil::Green);
        QCOMPARE(int(outputs.group(3)), 0b0000'1000);
        // Other pairs keep their bits: 13 red sets bit 0 and 16 green sets bit 7.
        outputs.record(13, Coil::Red);
        QCOMPARE(int(outputs.group(3)), 0b0000'1001);
        outputs.record(16, Coil::Green);
        QCOMPARE(int(outputs.group(3)), 0b1000'1001);
    }

    void powerOnClearsTheLowerHalfOnly()
    {
        AccessoryOutputs outputs;
        outputs.record(1, Coil::Green);
        outputs.record(1024, Coil::Red);
        outputs.record(1025, Coil::Red);
        outputs.record(2048, Coil::Red);
        // Groups 0 to 255 (addresses 1 to 1024) are cleared. Address 1025 is group 256, pair 1,
        // and keeps its red bit 0.
        outputs.clearAfterPowerOn();
        QCOMPARE(int(outputs.group(0)), 0);
        QCOMPARE(int(outputs.group(255)), 0);
        QCOMPARE(int(outputs.group(256)), 0b0000'0001);
        QCOMPARE(int(outputs.group(511)), 0b0100'0000);
    }
};

QTEST_GUILESS_MAIN(AccessoryOutputsTest)
#include "tst_accessoryoutputs.moc"
