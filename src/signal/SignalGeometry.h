#pragma once

#include <QPoint>

#include <cmath>

namespace SignalGeometry {

// Nearest whole number, halves to even (the default floating-point rounding mode).
inline int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

// Millimetres to surface pixels: one pixel counts as one point.
inline int mmToPx(double mm)
{
    return roundHalfEven(mm * 72.0 / 25.4);
}

// The surface grid: 2.5 mm.
inline constexpr int kGridStep = 7;

} // namespace SignalGeometry

// A rectangle hit region on the surface; right and bottom edges lie outside.
struct PixelRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(QPoint point) const
    {
        return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
    }
    PixelRect translated(int dx, int dy) const
    {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    bool operator==(const PixelRect &) const = default;
};

// A signal pad or a controller pin; rectangle and centre are relative to the owner's position.
struct Pad
{
    PixelRect region; // on the surface
    int number = 0;   // lamp index; output or common number for a pin
    PixelRect rect;
    int centreX = 0;
    int centreY = 0;
    int connectedOutput = 0; // signal pads: output (lamps) or common (pad 0); 0 = not wired
    int colourCode = 0;

    QPoint centre() const { return {centreX, centreY}; }
};
