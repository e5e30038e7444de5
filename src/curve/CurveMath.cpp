/*
 * Half-even rounding and integer parsing shared by the curve code; parseInteger leaves all parsing
 * to typedNumber.
 */
#include "CurveMath.h"

#include "TypedNumber.h"

#include <cmath>

int roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction < 0.5)
        return int(lower);
    if (fraction > 0.5)
        return int(lower) + 1;
    // An exact .5 goes to the even neighbour. For -2.5, floor is -3 and fmod(-3, 2) is -1, so the
    // result is -2.
    return std::fmod(lower, 2.0) == 0.0 ? int(lower) : int(lower) + 1;
}

std::optional<int> parseInteger(const QString &text)
{
    return typedNumber(text);
}

QString notAnIntegerMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}
