#pragma once

#include <QByteArray>

// Faults a test can switch on in the emulated flash bootloaders. Counters are used up one event
// at a time; the bootloader decrements them.
struct FlashFaults
{
    // The next N complete page frames get no answer and are not written.
    int unacknowledgedPages = 0;
    // Answered to '<' instead of the real identification when not empty.
    QByteArray identification;
    // The bootloader hears everything and answers nothing, not even its prompt.
    bool silent = false;
};
