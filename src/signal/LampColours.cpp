#include "LampColours.h"

namespace LampColours {

// Matching is exact, so a colour off by one in any channel gets code 0.
int colourCode(GrcColour colour)
{
    switch (colour) {
    case grcColour(255, 255, 255):
        return 1;
    case grcColour(255, 0, 0):
        return 2;
    case grcColour(0, 255, 0):
        return 3;
    case grcColour(0, 0, 255):
        return 4;
    case grcColour(255, 255, 0):
        return 5;
    case grcColour(255, 127, 0):
        return 6;
    default:
        return 0;
    }
}

QColor simulatedColour(int code, int intensity)
{
    // Only the low byte counts, so 256 behaves as 0.
    const int i = intensity & 0xFF;
    switch (code) {
    case 1:
        return QColor(i, i, i);
    case 2:
        return QColor(i, 0, 0);
    case 3:
        return QColor(0, i, 0);
    case 4:
        return QColor(0, 0, i);
    case 5:
        return QColor(i, i, 0);
    case 6:
        // Code 6 halves green; intensity 200 gives (200, 100, 0).
        return QColor(i, i / 2, 0);
    default:
        return QColor(0, 0, 0);
    }
}

} // namespace LampColours
