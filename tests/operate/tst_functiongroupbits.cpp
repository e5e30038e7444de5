/*
 * Checks FunctionGroupBits, which maps a function number to a group index and a bit mask and keeps
 * one byte of bits per group. The locate rows fix the group edges: F0 alone in group 0, F1–F4,
 * F5–F8 and F9–F12 in groups 1 to 3, F13–F20 in group 4 and F21–F28 in group 5. The other tests
 * check that apply sets or clears one bit and returns its group, and that clear zeroes every
 * group.
 */
#include "FunctionGroupBits.h"

#include <QTest>

class FunctionGroupBitsTest : public QObject
{
    Q_OBJECT

private slots:
    void locate_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("mask");
        // F0 has a group of its own with mask 0x01, so it is not a fifth bit of group 1.
        QTest::newRow("F0") << 0 << 0 << 0x01;
        QTest::newRow("F1") << 1 << 1 << 0x01;
        QTest::newRow("F4") << 4 << 1 << 0x08;
        QTest::newRow("F5") << 5 << 2 << 0x01;
        QTest::newRow("F8") << 8 << 2 << 0x08;
        QTest::newRow("F9") << 9 << 3 << 0x01;
        QTest::newRow("F12") << 12 << 3 << 0x08;
        QTest::newRow("F13") << 13 << 4 << 0x01;
        // Group 4 holds eight functions, so F20 reaches the top bit 0x80. The four-function groups
        // stop at 0x08.
        QTest::newRow("F20") << 20 << 4 << 0x80;
        QTest::newRow("F21") << 21 << 5 << 0x01;
        QTest::newRow("F28") << 28 << 5 << 0x80;
    }

    void locate()
    {
        QFETCH(int, function);
        QFETCH(int, group);
        QFETCH(int, mask);
        const FunctionGroupBits::Location where = FunctionGroupBits::locate(function);
        QCOMPARE(where.group, group);
        QCOMPARE(int(where.mask), mask);
    }

    void functionsOfAGroupAccumulate()
    {
        FunctionGroupBits bits;
        // F13 is bit 0x01 of group 4 and F15 is bit 0x04, so the group byte goes 1, then 1|4 = 5.
        // Clearing F13 leaves 4, and the next group stays 0.
        QCOMPARE(bits.apply(13, true), 4);
        QCOMPARE(int(bits.group(4)), 1);
        QCOMPARE(bits.apply(15, true), 4);
        QCOMPARE(int(bits.group(4)), 5);
        bits.apply(13, false);
        QCOMPARE(int(bits.group(4)), 4);
        QCOMPARE(int(bits.group(5)), 0);
    }

    void f0IsAWholeByte()
    {
        FunctionGroupBits bits;
        QCOMPARE(bits.apply(0, true), 0);
        QCOMPARE(int(bits.group(0)), 1);
        bits.apply(0, false);
        QCOMPARE(int(bits.group(0)), 0);
    }

    void clearForgetsEveryGroup()
    {
        FunctionGroupBits bits;
        for (int function = 0; function < FunctionGroupBits::kFunctionCount; ++function)
            bits.apply(function, true);
        // With every function on, a four-function group reads 0x0F and an eight-function group
        // reads 0xFF.
        QCOMPARE(int(bits.group(3)), 0x0F);
        QCOMPARE(int(bits.group(5)), 0xFF);
        bits.clear();
        for (int group = 0; group < FunctionGroupBits::kGroupCount; ++group)
            QCOMPARE(int(bits.group(group)), 0);
    }
};

QTEST_GUILESS_MAIN(FunctionGroupBitsTest)
#include "tst_functiongroupbits.moc"
