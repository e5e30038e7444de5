/*
 * Converts stored colours and combines rectangles that have y pointing upwards.
 */
#include "GrcRecords.h"

#include <algorithm>

QColor grcToQColor(GrcColour colour)
{
    // The low byte is red, so 0x0000FF gives pure red.
    return QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

GrcRect grcUnite(const GrcRect &a, const GrcRect &b)
{
    const double left = std::min(a.x, b.x);
    const double top = std::max(a.y, b.y);
    const double right = std::max(a.right(), b.right());
    const double bottom = std::min(a.bottom(), b.bottom());
    // For example, {0, 10, 5, 5} and {3, 2, 4, 1} give left 0, top 10, right 7 and bottom 1, which
    // is {0, 10, 7, 9}.
    return {left, top, right - left, top - bottom};
}

GrcRect GrcFigure::bounds() const
{
    // The rectangle starts at zero size on the start point and grows with each end point, for
    // example an end at (-2, 3) from (0, 0) gives {-2, 3, 2, 3}. Control points are not included.
    GrcRect rect{startX, startY, 0, 0};
    for (const GrcSegment &segment : segments) {
        if (segment.endX < rect.x) {
            rect.width += rect.x - segment.endX;
            rect.x = segment.endX;
        } else if (segment.endX > rect.right()) {
            rect.width = segment.endX - rect.x;
        }
        if (segment.endY > rect.y) {
            rect.height += segment.endY - rect.y;
            rect.y = segment.endY;
        } else if (segment.endY < rect.bottom()) {
            rect.height = rect.y - segment.endY;
        }
    }
    return rect;
}
