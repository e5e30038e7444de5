#include "GrcRecords.h"

#include <algorithm>

QColor grcToQColor(GrcColour colour)
{
    return QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

GrcRect grcUnite(const GrcRect &a, const GrcRect &b)
{
    const double left = std::min(a.X, b.X);
    const double top = std::max(a.Y, b.Y);
    const double right = std::max(a.right(), b.right());
    const double bottom = std::min(a.bottom(), b.bottom());
    return {left, top, right - left, top - bottom};
}

GrcRect GrcFigure::bounds() const
{
    GrcRect rect{StartX, StartY, 0, 0};
    for (const GrcSegment &segment : Segments) {
        if (segment.EndX < rect.X) {
            rect.Width += rect.X - segment.EndX;
            rect.X = segment.EndX;
        } else if (segment.EndX > rect.right()) {
            rect.Width = segment.EndX - rect.X;
        }
        if (segment.EndY > rect.Y) {
            rect.Height += segment.EndY - rect.Y;
            rect.Y = segment.EndY;
        } else if (segment.EndY < rect.bottom()) {
            rect.Height = rect.Y - segment.EndY;
        }
    }
    return rect;
}
