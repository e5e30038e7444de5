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
    points.reserve(qsizetype(figure.Segments.size()) + 1);
    const auto map = [&](double x, double y) {
        return QPointF(devicePixel(x * factor), height - devicePixel(y * factor));
    };
    points << map(figure.StartX, figure.StartY);
    for (const GrcSegment &segment : figure.Segments)
        points << map(segment.EndX, segment.EndY);
    return points;
}

void drawPreviewPath(const TGrcPath &grcPath, QPainter &painter, double factor, int height)
{
    if (grcPath.Figures.empty())
        return;
    std::optional<QPen> pen;
    if (grcPath.HasOutline == 1) {
        // Unrounded width and the plain flat caps and mitred joins: previews are tiny.
        pen = QPen(grcToQColor(grcPath.OutlineColour), std::max(0.0, grcPath.OutlineWidth * factor),
                   Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    }

    QPainterPath closedFigures;
    closedFigures.setFillRule(Qt::OddEvenFill);
    for (const GrcFigure &figure : grcPath.Figures) {
        const QPolygonF points = figurePoints(figure, factor, height);
        if (figure.isClosed()) {
            closedFigures.addPolygon(points);
            closedFigures.closeSubpath();
        } else if (pen && points.size() > 1) {
            painter.setPen(*pen);
            painter.drawPolyline(points);
        }
    }
    if (grcPath.HasFill == 1 && grcPath.Figures.front().isClosed())
        painter.fillPath(closedFigures, grcToQColor(grcPath.FillColour));
    if (pen)
        painter.strokePath(closedFigures, *pen);
}

} // namespace

QImage CreatePreviewBitmap(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_ARGB32);
    bitmap.fill(QColor(Qt::white));
    return bitmap;
}

double previewFactor(int width, int height)
{
    return std::min((width - 4) / 50.0, (height - 4) / 100.0);
}

void DrawPreview(const TGrcPathList &paths, QImage &bitmap)
{
    const double factor = previewFactor(bitmap.width(), bitmap.height());
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const auto &path : paths)
        drawPreviewPath(*path, painter, factor, bitmap.height());
}
