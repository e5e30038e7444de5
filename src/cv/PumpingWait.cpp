/*
 * Sleeps in slices of at most 10 ms until the deadline, pumping window events after each slice.
 */
#include "PumpingWait.h"

#include "LinkClock.h"

#include <algorithm>

void waitPumping(LinkClock &clock, int ms)
{
    constexpr qint64 kSliceMs = 10;
    const qint64 end = clock.nowMs() + ms;
    while (clock.nowMs() < end) {
        clock.sleep(int(std::min(kSliceMs, end - clock.nowMs())));
        clock.pump();
    }
}
