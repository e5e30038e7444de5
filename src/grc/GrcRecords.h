#pragma once

#include <QColor>
#include <QtGlobal>

#include <vector>

// A stored colour: red + 256 * green + 65536 * blue.
using GrcColour = quint32;

constexpr GrcColour grcColour(quint8 red, quint8 green, quint8 blue)
{
    return GrcColour(red) | GrcColour(green) << 8 | GrcColour(blue) << 16;
}

// Opaque colour as the painter wants it.
QColor grcToQColor(GrcColour colour);

// Millimetres with y upwards: y is the top edge, the bottom edge is y - height.
struct GrcRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y - height; }
    bool operator==(const GrcRect &) const = default;
};

GrcRect grcUnite(const GrcRect &a, const GrcRect &b);

struct GrcSegment
{
    quint8 kind = 1; // 1 = straight, greater = with two control points
    quint8 secondByte = 1;
    double endX = 0;
    double endY = 0;
    double control1X = 0;
    double control1Y = 0;
    double control2X = 0;
    double control2Y = 0;

    bool operator==(const GrcSegment &) const = default;
};

struct GrcFigure
{
    quint8 kind = 1; // 1 = closed figure that may be filled, others = line figure
    double startX = 0;
    double startY = 0;
    std::vector<GrcSegment> segments;

    bool isClosed() const { return kind == 1; }
    GrcRect bounds() const;
    bool operator==(const GrcFigure &) const = default;
};

using GrcFigureList = std::vector<GrcFigure>;
