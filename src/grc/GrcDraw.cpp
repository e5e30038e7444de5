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

    QPointF map(double mmX, double mmY) const
    {
        return {x + devicePixel((mmX - originX) * factor),
                y - devicePixel((mmY - originY) * factor)};
    }
};

QPainterPath closedFigurePath(const GrcFigure &figure, const Placement &place)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(place.map(figure.StartX, figure.StartY));
    for (const GrcSegment &segment : figure.Segments)
        path.lineTo(place.map(segment.EndX, segment.EndY));
    path.closeSubpath();
    return path;
}

void drawPath(const TGrcPath &grcPath, QPainter &painter, const Placement &place,
              const std::optional<QColor> &fillOverride)
{
    std::optional<QPen> pen;
    if (grcPath.HasOutline == 1) {
        const double width = std::max(0.0, devicePixel(grcPath.OutlineWidth * place.factor));
        pen = QPen(grcToQColor(grcPath.OutlineColour), width, Qt::SolidLine, Qt::RoundCap,
                   Qt::RoundJoin);
    }
    std::optional<QBrush> brush;
    if (grcPath.HasFill == 1)
        brush = QBrush(fillOverride.value_or(grcToQColor(grcPath.FillColour)));

    for (const GrcFigure &figure : grcPath.Figures) {
        // A figure without lines is an empty figure: nothing to fill or outline.
        if (figure.Segments.empty())
            continue;
        const QPainterPath path = closedFigurePath(figure, place);
        if (brush && figure.isClosed())
            painter.fillPath(path, *brush);
        if (pen)
            painter.strokePath(path, *pen);
    }
}

void drawPathList(const TGrcPathList &paths, QPainter &painter, int x, double zoom, int y,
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

void DrawItem(const TGrcItem &item, QPainter &painter, int x, double zoom, int y)
{
    DrawPaths(item.Paths, painter, x, zoom, y);
}

void DrawItem(const TGrcItem &item, QPaintDevice &canvas, int x, double zoom, int y)
{
    QPainter painter(&canvas);
    DrawItem(item, painter, x, zoom, y);
}

void DrawPaths(const TGrcPathList &paths, QPainter &painter, int x, double zoom, int y)
{
    drawPathList(paths, painter, x, zoom, y, std::nullopt);
}

void DrawPaths(const TGrcPathList &paths, QPaintDevice &canvas, int x, double zoom, int y)
{
    QPainter painter(&canvas);
    DrawPaths(paths, painter, x, zoom, y);
}

void DrawPathsFilled(const TGrcPathList &paths, QPainter &painter, int x, const QColor &fill,
                     double zoom, int y)
{
    drawPathList(paths, painter, x, zoom, y, fill);
}

void DrawPathsFilled(const TGrcPathList &paths, QPaintDevice &canvas, int x, const QColor &fill,
                     double zoom, int y)
{
    QPainter painter(&canvas);
    DrawPathsFilled(paths, painter, x, fill, zoom, y);
}
