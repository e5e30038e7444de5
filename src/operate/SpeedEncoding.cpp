/*
 * Encodes a speed step and direction into the byte the Programmer expects. Step 0 is always code
 * 0. The other steps are mapped according to the step mode. Forward sets bit 7.
 */
#include "SpeedEncoding.h"

namespace {

constexpr quint8 kForwardBit = 0x80;
constexpr quint8 kEmergencyStop = 1;

// (n - 1) * 9 / 2, rounding halves to the even integer, so the 28 steps spread over the
// decoder's 14-step code space the way the Programmer expects.
int twentyEightStepCode(int step)
{
    // For example, step 2 gives twice 9 and half 4; 4 is even, so it stays and the code is 6. Step
    // 4 gives twice 27 and half 13, which rounds to 14, so the code is 16.
    const int twice = (step - 1) * 9;
    int half = twice / 2;
    if (twice % 2 != 0 && half % 2 != 0)
        ++half;
    return half + 2;
}

int stepCode(int speedSteps, int step)
{
    if (step == 0)
        return 0;
    switch (speedSteps) {
    case 28:
        return twentyEightStepCode(step);
    case 14:
        // Step 1 gives 2 and step 2 gives 11; each 14-mode step is nine codes from the one before.
        return (step - 1) * 9 + 2;
    default:
        // In 126-step mode step n becomes n + 1, so code 1 stays free for the emergency stop.
        return step + 1;
    }
}

quint8 withDirection(int code, bool directionReverse)
{
    const auto byte = quint8(code & 0xFF);
    // Reverse leaves bit 7 clear; forward sets it. For example, code 2 forward becomes 130.
    return directionReverse ? byte : quint8(byte | kForwardBit);
}

} // namespace

const SpeedStepMode &speedStepMode(int steps)
{
    for (const SpeedStepMode &mode : kSpeedStepModes) {
        if (mode.steps == steps)
            return mode;
    }
    // An unknown step count gets the first mode instead of failing.
    return kSpeedStepModes.front();
}

quint8 speedByte(int speedSteps, int step, bool directionReverse)
{
    // The step is masked to one byte before it is encoded.
    return withDirection(stepCode(speedSteps, step & 0xFF), directionReverse);
}

quint8 emergencyStopByte(bool directionReverse)
{
    return withDirection(kEmergencyStop, directionReverse);
}
