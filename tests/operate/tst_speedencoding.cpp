/*
 * Checks the free functions that turn a speed step and a direction into a command byte for the
 * 126-, 28- and 14-step modes. It also checks the emergency stop byte and the per-mode table of
 * caption, command letter and tick frequency. The data rows feed speedByte and modes through
 * QFETCH, and everyStepOfTheSmallModes walks each step of the two small modes against a full
 * table.
 */
#include "SpeedEncoding.h"

#include <QTest>

class SpeedEncodingTest : public QObject
{
    Q_OBJECT

private slots:
    void speedByte_data()
    {
        QTest::addColumn<int>("speedSteps");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("expected");
        // The 128 mode is passed as 126 steps. Bit 7 set means forward, so the same step gives 255
        // forward and 127 reverse, and a stop gives 128 or 0.
        QTest::newRow("128 forward 126") << 126 << 126 << false << 255;
        QTest::newRow("128 reverse 126") << 126 << 126 << true << 127;
        // Step 1 lands on code 2 rather than 1, because code 1 in the low seven bits is the
        // emergency stop, as emergencyStopByte shows.
        QTest::newRow("128 forward 1") << 126 << 1 << false << 130;
        QTest::newRow("128 forward stop") << 126 << 0 << false << 128;
        QTest::newRow("128 reverse stop") << 126 << 0 << true << 0;
        // For 28 steps the codes run from 2 to 124; the expected 6 and 16 pin down how in-between
        // points round.
        QTest::newRow("28 reverse 2 rounds half to even") << 28 << 2 << true << 6;
        QTest::newRow("28 reverse 4 rounds half up to even") << 28 << 4 << true << 16;
        QTest::newRow("28 forward 28") << 28 << 28 << false << 252;
        QTest::newRow("28 forward stop") << 28 << 0 << false << 128;
        QTest::newRow("14 reverse 14") << 14 << 14 << true << 119;
        QTest::newRow("14 forward 1") << 14 << 1 << false << 130;
        QTest::newRow("14 reverse stop") << 14 << 0 << true << 0;
    }

    void speedByte()
    {
        QFETCH(int, speedSteps);
        QFETCH(int, step);
        QFETCH(bool, reverse);
        QFETCH(int, expected);
        QCOMPARE(int(::speedByte(speedSteps, step, reverse)), expected);
    }

    void everyStepOfTheSmallModes_data()
    {
        QTest::addColumn<int>("speedSteps");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("28 steps") << 28 << QList<int>{2,  6,  11,  16,  20,  24,  29,  34, 38, 42,
                                                      47, 52, 56,  60,  65,  70,  74,  78, 83, 88,
                                                      92, 96, 101, 106, 110, 114, 119, 124};
        QList<int> fourteen;
        // This gives fourteen codes spaced by 9: 2, 11, 20 and so on up to 119, which is 2 + 9 ×
        // 13.
        for (int code = 2; code <= 119; code += 9)
            fourteen << code;
        QTest::newRow("14 steps") << 14 << fourteen;
    }

    void everyStepOfTheSmallModes()
    {
        QFETCH(int, speedSteps);
        QFETCH(QList<int>, codes);
        // Checks the table itself, so a short or long list fails here instead of indexing out of
        // range below.
        QCOMPARE(codes.size(), speedSteps);
        for (int step = 1; step <= speedSteps; ++step) {
            QCOMPARE(int(::speedByte(speedSteps, step, true)), codes.at(step - 1));
            // Forward differs from reverse only by bit 7; for example, 28-step code 124 becomes
            // 252, matching the "28 forward 28" row.
            QCOMPARE(int(::speedByte(speedSteps, step, false)), codes.at(step - 1) | 0x80);
        }
    }

    void emergencyStopByte()
    {
        QCOMPARE(int(::emergencyStopByte(false)), 129);
        QCOMPARE(int(::emergencyStopByte(true)), 1);
    }

    void modes_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<char>("command");
        QTest::addColumn<int>("tickFrequency");
        // The 128 mode is looked up by its 126 drivable steps, while its caption still reads 128.
        QTest::newRow("128") << 126 << "128" << 'S' << 6;
        QTest::newRow("28") << 28 << "28" << 'Y' << 1;
        QTest::newRow("14") << 14 << "14" << 'Z' << 1;
    }

    void modes()
    {
        QFETCH(int, steps);
        QFETCH(QString, caption);
        QFETCH(char, command);
        QFETCH(int, tickFrequency);
        const SpeedStepMode &mode = speedStepMode(steps);
        QCOMPARE(QString::fromLatin1(mode.caption), caption);
        QCOMPARE(mode.command, command);
        QCOMPARE(mode.tickFrequency, tickFrequency);
    }
};

QTEST_GUILESS_MAIN(SpeedEncodingTest)
#include "tst_speedencoding.moc"
