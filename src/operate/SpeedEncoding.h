#pragma once

#include <QtGlobal>

#include <array>

// One of the Programmer's three speed-step modes: what the "Speed Steps" choice shows, the value
// of speedSteps() (also the slider maximum), the command letter and the slider's tick spacing.
struct SpeedStepMode
{
    const char *caption;
    int steps;
    char command;
    int tickFrequency;
};

inline constexpr std::array<SpeedStepMode, 3> kSpeedStepModes{{
    {"128", 126, 'S', 6},
    {"28", 28, 'Y', 1},
    {"14", 14, 'Z', 1},
}};

// The mode whose step count is steps; the 128-step mode for any other value.
const SpeedStepMode &speedStepMode(int steps);

// The speed byte for a speed step (0 stops) in the given mode; bit 7 set means forward.
quint8 speedByte(int speedSteps, int step, bool directionReverse);
// The emergency-stop value: 1, with bit 7 set for forward.
quint8 emergencyStopByte(bool directionReverse);
