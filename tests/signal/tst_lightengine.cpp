/*
 * Drives LightEngine one tick at a time and checks the intensity of single outputs. start takes
 * eight maximum-intensity CV values. applyAspect takes three bit masks in which bit 0 is output 1.
 * Each tick moves a lit output up toward its maximum and a dark one down toward the floor of 63,
 * in steps of 32. The run helper samples after every tick, so its first value is already one step
 * from the start.
 */
#include "LightEngine.h"

#include <QTest>

namespace {

std::array<int, 8> allMax(int value)
{
    // Every entry is set, because a std::array of int starts uninitialised.
    std::array<int, 8> values;
    values.fill(value);
    return values;
}

// Intensities of one output over the given number of ticks.
QList<int> run(LightEngine &engine, int output, int ticks)
{
    QList<int> seen;
    for (int i = 0; i < ticks; ++i) {
        engine.tick();
        // Sampled after the tick, so the list starts one step past the starting intensity.
        seen << engine.intensity(output);
    }
    return seen;
}

} // namespace

class TestLightEngine : public QObject
{
    Q_OBJECT

private slots:
    void maxIntensityFromCv_data()
    {
        QTest::addColumn<int>("cv");
        QTest::addColumn<int>("intensity");
        // The expected values fit 63 plus 24 for each bit up to the highest set bit of the CV: 0
        // gives 63, 1 gives 87, 3 gives 111, 127 gives 231 and 255 gives 255.
        QTest::newRow("127") << 127 << 231;
        QTest::newRow("0") << 0 << 63;
        QTest::newRow("255") << 255 << 255;
        QTest::newRow("1") << 1 << 87;
        QTest::newRow("3") << 3 << 111;
    }
    void maxIntensityFromCv()
    {
        QFETCH(int, cv);
        QFETCH(int, intensity);
        QCOMPARE(int(LightEngine::maxIntensityFor(cv)), intensity);
    }

    void fadesInAndOut()
    {
        LightEngine engine;
        engine.start(allMax(127));
        // Before any aspect, outputs sit at the floor of 63, even with a CV of 127.
        QCOMPARE(engine.intensity(1), quint8(63));
        // Output 1 is enabled and lit, with no flash.
        engine.applyAspect(0x01, 0x01, 0x00);
        // The fade climbs 32 per tick and stops at the first step at or above the maximum of 231,
        // which is 255.
        QCOMPARE(run(engine, 1, 8), (QList<int>{95, 127, 159, 191, 223, 255, 255, 255}));
        QVERIFY(engine.isLit(1));
        // Still enabled but no longer lit, so it falls 32 per tick and stops at 63.
        engine.applyAspect(0x01, 0x00, 0x00);
        QCOMPARE(run(engine, 1, 7), (QList<int>{223, 191, 159, 127, 95, 63, 63}));
        QVERIFY(!engine.isLit(1));
        // Outputs the aspect does not enable stay as they are.
        QCOMPARE(engine.intensity(2), quint8(63));
    }

    void aLitOutputStaysLitWhenLitAgain()
    {
        LightEngine engine;
        engine.start(allMax(127));
        engine.applyAspect(0x01, 0x01, 0x00);
        run(engine, 1, 10);
        // The same aspect again must not restart the fade: the counter stays 0 and the output
        // holds 255.
        engine.applyAspect(0x01, 0x01, 0x00);
        QCOMPARE(engine.output(1).counter, 0);
        QCOMPARE(run(engine, 1, 3), (QList<int>{255, 255, 255}));
    }

    void flashPhasesAandB()
    {
        LightEngine engine;
        engine.start(allMax(127));
        // Output 1 flashes in phase A, output 2 in phase B.
        engine.applyAspect(0x03, 0x01, 0x03);
        // The third mask comes back from flashMask as it was given.
        QCOMPARE(engine.flashMask(), quint8(0x03));
        QList<bool> litA, litB;
        for (int tick = 1; tick <= 80; ++tick) {
            engine.tick();
            litA << engine.isLit(1);
            litB << engine.isLit(2);
        }
        for (int tick = 1; tick <= 80; ++tick) {
            // Phases last 20 ticks: output 1 is lit in ticks 1 to 20 and 41 to 60, and dark in
            // between.
            const bool phaseAOn = ((tick - 1) / 20) % 2 == 0;
            QCOMPARE(litA.at(tick - 1), phaseAOn);
            // Output 2 starts dark and is lit only in the ticks where output 1 is dark.
            QCOMPARE(litB.at(tick - 1), tick > 20 && !phaseAOn);
        }
        // A stopped flash leaves the output dark.
        engine.applyAspect(0x03, 0x00, 0x00);
        // Ten ticks are more than the six steps needed to fall from 255 to 63.
        run(engine, 1, 10);
        QCOMPARE(engine.flashMask(), quint8(0));
        QCOMPARE(engine.intensity(1), quint8(63));
        QCOMPARE(engine.intensity(2), quint8(63));
    }

    void aLowMaximumIsOvershotByOneStep()
    {
        // Fading stops at the first step at or above the maximum, like the decoder.
        LightEngine engine;
        engine.start(allMax(1));
        engine.applyAspect(0x01, 0x01, 0x00);
        // The maximum for CV 1 is 87; one step from 63 gives 95, already at or above it, so the
        // output holds at 95.
        QCOMPARE(run(engine, 1, 2), (QList<int>{95, 95}));
    }
};

QTEST_GUILESS_MAIN(TestLightEngine)
#include "tst_lightengine.moc"
