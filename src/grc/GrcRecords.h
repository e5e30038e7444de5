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

// Millimetres with y upwards: Y is the top edge, the bottom edge is Y - Height.
struct GrcRect
{
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;

    double right() const { return X + Width; }
    double bottom() const { return Y - Height; }
    bool operator==(const GrcRect &) const = default;
};

GrcRect grcUnite(const GrcRect &a, const GrcRect &b);

struct GrcSegment
{
    quint8 Kind = 1; // 1 = straight, greater = with two control points
    quint8 SecondByte = 1;
    double EndX = 0;
    double EndY = 0;
    double Control1X = 0;
    double Control1Y = 0;
    double Control2X = 0;
    double Control2Y = 0;

    bool operator==(const GrcSegment &) const = default;
};

struct GrcFigure
{
    quint8 Kind = 1; // 1 = closed figure that may be filled, others = line figure
    double StartX = 0;
    double StartY = 0;
    std::vector<GrcSegment> Segments;

    bool isClosed() const { return Kind == 1; }
    GrcRect bounds() const;
    bool operator==(const GrcFigure &) const = default;
};

using GrcFigureList = std::vector<GrcFigure>;
