/*
 * Draws a library item's paths onto a painter or a paint device, mapping millimetre coordinates to
 * pixels around a given origin at a zoom factor. Each path list is drawn with antialiasing off
 * between save and restore, so the caller's painter keeps its state. Every figure becomes a closed
 * polygon. It is filled only when the figure is closed and its path has a fill, and outlined when
 * the path has an outline. The Filled variants replace each filled path's own colour with one
 * given colour.
 */
#include "GrcDraw.h"

#include "GrcGeometry.h"
#include "GrcItem.h"

#include <QPainter>
#include <QPainterPath>

#include <optional>

using GrcGeometry::devicePixel;

namespace {

struct Placement
{
    int x;
    int y;
    double factor;
    double originX;
    double originY;

    // y is subtracted because millimetre y grows upward while device y grows downward. For
    // example, with origin 0 and factor 2, the point (5, 3) lands at x plus devicePixel of 10 and
    // y minus devicePixel of 6.
    QPointF map(double mmX, double mmY) const
    {
        return {x + devicePixel((mmX - originX) * factor),
                y - devicePixel((mmY - originY) * factor)};
    }
};

QPainterPath closedFigurePath(const GrcFigure &figure, const Placement &place)
{
    QPainterPath path;
    // Odd-even filling leaves areas where a figure overlaps itself unfilled.
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(place.map(figure.startX, figure.startY));
    for (const GrcSegment &segment : figure.segments)
        path.lineTo(place.map(segment.endX, segment.endY));
    path.closeSubpath();
    return path;
}

void drawPath(const GrcPath &grcPath, QPainter &painter, const Placement &place,
              const std::optional<QColor> &fillOverride)
{
    std::optional<QPen> pen;
    // Only a value of exactly 1 turns the outline on, and the same holds for the fill below; any
    // other value leaves it off.
    if (grcPath.hasOutline == 1) {
        // A negative scaled width is clamped to 0, which Qt draws as a one-pixel cosmetic pen.
        const double width = std::max(0.0, devicePixel(grcPath.outlineWidth * place.factor));
        pen = QPen(grcToQColor(grcPath.outlineColour), width, Qt::SolidLine, Qt::RoundCap,
                   Qt::RoundJoin);
    }
    std::optional<QBrush> brush;
    if (grcPath.hasFill == 1)
        brush = QBrush(fillOverride.value_or(grcToQColor(grcPath.fillColour)));

    for (const GrcFigure &figure : grcPath.figures) {
        // A figure without lines is an empty figure: nothing to fill or outline.
        if (figure.segments.empty())
            continue;
        const QPainterPath path = closedFigurePath(figure, place);
        if (brush && figure.isClosed())
            painter.fillPath(path, *brush);
        if (pen)
            painter.strokePath(path, *pen);
    }
}

void drawPathList(const GrcPathList &paths, QPainter &painter, int x, double zoom, int y,
                  const std::optional<QColor> &fillOverride)
{
    const Placement place{x, y, GrcGeometry::drawFactor(zoom), paths.originX(), paths.originY()};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const auto &path : paths)
        drawPath(*path, painter, place, fillOverride);
    painter.restore();
}

} // namespace

void drawItem(const GrcItem &item, QPainter &painter, int x, double zoom, int y)
{
    drawPaths(item.paths, painter, x, zoom, y);
}

void drawItem(const GrcItem &item, QPaintDevice &canvas, int x, double zoom, int y)
{
    // The painter exists only for this call, so painting on the device ends when the call returns.
    QPainter painter(&canvas);
    drawItem(item, painter, x, zoom, y);
}

void drawPaths(const GrcPathList &paths, QPainter &painter, int x, double zoom, int y)
{
    drawPathList(paths, painter, x, zoom, y, std::nullopt);
}

void drawPaths(const GrcPathList &paths, QPaintDevice &canvas, int x, double zoom, int y)
{
    QPainter painter(&canvas);
    drawPaths(paths, painter, x, zoom, y);
}

void drawPathsFilled(const GrcPathList &paths, QPainter &painter, int x, const QColor &fill,
                     double zoom, int y)
{
    drawPathList(paths, painter, x, zoom, y, fill);
}

void drawPathsFilled(const GrcPathList &paths, QPaintDevice &canvas, int x, const QColor &fill,
                     double zoom, int y)
{
    QPainter painter(&canvas);
    drawPathsFilled(paths, painter, x, fill, zoom, y);
}
