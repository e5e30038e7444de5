/*
 * Draws small preview images of an item's paths, without antialiasing. Millimetres are scaled by
 * one factor chosen from the bitmap size, and y is flipped so that millimetre y 0 lies on the
 * bitmap's bottom edge.
 */
#include "GrcPreview.h"

#include "GrcGeometry.h"
#include "GrcPathList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <optional>

using GrcGeometry::devicePixel;

namespace {

QPolygonF figurePoints(const GrcFigure &figure, double factor, int height)
{
    QPolygonF points;
    points.reserve(qsizetype(figure.segments.size()) + 1);
    const auto map = [&](double x, double y) {
        // Each segment becomes a straight line to its end point; control points are not used. A y
        // of 0 mm maps to the bottom row, at pixel height.
        return QPointF(devicePixel(x * factor), height - devicePixel(y * factor));
    };
    points << map(figure.startX, figure.startY);
    for (const GrcSegment &segment : figure.segments)
        points << map(segment.endX, segment.endY);
    return points;
}

void drawPreviewPath(const GrcPath &grcPath, QPainter &painter, double factor, int height)
{
    if (grcPath.figures.empty())
        return;
    std::optional<QPen> pen;
    if (grcPath.hasOutline == 1) {
        // Unrounded width and the plain flat caps and mitred joins: previews are tiny.
        pen = QPen(grcToQColor(grcPath.outlineColour), std::max(0.0, grcPath.outlineWidth * factor),
                   Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    }

    QPainterPath closedFigures;
    // All closed figures go into one odd-even path, so a figure inside another leaves a hole in
    // the fill.
    closedFigures.setFillRule(Qt::OddEvenFill);
    for (const GrcFigure &figure : grcPath.figures) {
        const QPolygonF points = figurePoints(figure, factor, height);
        if (figure.isClosed()) {
            closedFigures.addPolygon(points);
            closedFigures.closeSubpath();
        } else if (pen && points.size() > 1) {
            painter.setPen(*pen);
            painter.drawPolyline(points);
        }
    }
    // Whether the path is filled depends only on its first figure being closed.
    if (grcPath.hasFill == 1 && grcPath.figures.front().isClosed())
        painter.fillPath(closedFigures, grcToQColor(grcPath.fillColour));
    // The outline is stroked after the fill so that it lies on top.
    if (pen)
        painter.strokePath(closedFigures, *pen);
}

} // namespace

QImage createPreviewBitmap(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_ARGB32);
    bitmap.fill(QColor(Qt::white));
    return bitmap;
}

double previewFactor(int width, int height)
{
    // For example, a 104 × 204 bitmap gives min(100 / 50, 200 / 100) = 2 pixels per millimetre.
    return std::min((width - 4) / 50.0, (height - 4) / 100.0);
}

void drawPreview(const GrcPathList &paths, QImage &bitmap)
{
    const double factor = previewFactor(bitmap.width(), bitmap.height());
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const auto &path : paths)
        drawPreviewPath(*path, painter, factor, bitmap.height());
}
