#pragma once

#include <QString>

#include <optional>

// A speed table has one value per speed step; values run from 0 (stop) to 126 (full speed).
inline constexpr int kSpeedSteps = 28;
inline constexpr int kMaxSpeedValue = 126;

// Nearest integer, ties to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);

// The integer a step or field text holds, or nullopt when it is not a whole number.
std::optional<int> parseInteger(const QString &text);

// What the user is told when a text must be a whole number and is not.
QString notAnIntegerMessage(const QString &text);
