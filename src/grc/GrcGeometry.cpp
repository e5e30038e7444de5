/*
 * Rounds a value to whole pixels: non-finite values give 0, and all others are clamped to ±2^24
 * first.
 */
#include "GrcGeometry.h"

#include <algorithm>
#include <cmath>

namespace GrcGeometry {

double devicePixel(double value)
{
    constexpr double kLimit = 1 << 24;
    if (!std::isfinite(value))
        return 0;
    return std::nearbyint(std::clamp(value, -kLimit, kLimit));
}

} // namespace GrcGeometry
