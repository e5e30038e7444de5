#pragma once

#include <QList>

// The three points of a curve: the first step, the middle of the range and the last step.
struct ThreePoints
{
    int start = 0;
    int middle = 0;
    int high = 0;

    bool operator==(const ThreePoints &) const = default;
};

// The 28 step values of the parabola through (0, start), (13.5, middle) and (27, high), held
// between start and high (high wins when start exceeds it).
QList<int> threePointCurve(const ThreePoints &points);

// Enter in "Start": the start is at least 1 and the middle moves to halfway.
ThreePoints startEntered(int start, int high);

// Enter in "High": the high is at most full speed and the middle moves to halfway.
ThreePoints highEntered(int start, int high);
