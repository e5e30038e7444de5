/*
 * Builds the 28 step values of a three-point curve over step indices 0 to 27. It also derives a
 * new middle point, halfway between start and high, after one of them is entered and clamped.
 */
#include "ThreePointCurve.h"

#include "CurveMath.h"

#include <QtGlobal>

namespace {

constexpr double kMiddleIndex = 13.5;
constexpr double kLastIndex = 27.0;

int halfway(int start, int high)
{
    // Summed wide so that extreme typed values cannot overflow.
    return int((qint64(start) + high) / 2);
}

} // namespace

QList<int> threePointCurve(const ThreePoints &points)
{
    const double start = points.start;
    const double middle = points.middle;
    const double high = points.high;
    const double outerScale = kMiddleIndex * kLastIndex;
    const double innerScale = kMiddleIndex * kMiddleIndex;

    QList<int> steps;
    steps.reserve(kSpeedSteps);
    for (int index = 0; index < kSpeedSteps; ++index) {
        const double i = index;
        // The three terms are the Lagrange basis polynomials for nodes 0, 13.5 and 27; each is 1
        // at its own node and 0 at the other two. At index 0 only the start term remains, giving
        // exactly start.
        double value = start * (i - kMiddleIndex) * (i - kLastIndex) / outerScale +
                       middle * i * (kLastIndex - i) / innerScale +
                       high * i * (i - kMiddleIndex) / outerScale;
        // The lower clamp runs before the upper one, so high wins when start exceeds high.
        if (value < start)
            value = start;
        if (value > high)
            value = high;
        steps << roundHalfEven(value);
    }
    return steps;
}

ThreePoints startEntered(int start, int high)
{
    // For example, start 0 and high 120 give start 1 and middle (1 + 120) / 2 = 60, since the
    // division truncates.
    const int clampedStart = qMax(start, 1);
    return {clampedStart, halfway(clampedStart, high), high};
}

ThreePoints highEntered(int start, int high)
{
    const int clampedHigh = qMin(high, kMaxSpeedValue);
    return {start, halfway(start, clampedHigh), clampedHigh};
}
