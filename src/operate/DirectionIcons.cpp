/*
 * Draws the forward and reverse direction icons as 32 by 32 pixel block arrows. The arrows start
 * on a transparent background. Forward is green and reverse is orange. Reverse is the same path
 * mirrored, so both arrows have the same shape.
 */
#include "DirectionIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kIconSize = 32;

// A block arrow pointing right, mirrored for reverse.
QIcon arrowIcon(const QColor &fill, bool pointsLeft)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (pointsLeft) {
        // Translating by the width and then scaling x by -1 flips the drawing about the pixmap's
        // vertical centre line.
        painter.translate(kIconSize, 0);
        painter.scale(-1, 1);
    }
    QPainterPath arrow;
    // A shaft from x 3 to 17 between y 12 and 20, then a head from y 4 to 28 whose tip is at (30,
    // 16), the vertical centre.
    arrow.moveTo(3, 12);
    arrow.lineTo(17, 12);
    arrow.lineTo(17, 4);
    arrow.lineTo(30, 16);
    arrow.lineTo(17, 28);
    arrow.lineTo(17, 20);
    arrow.lineTo(3, 20);
    arrow.closeSubpath();
    // The outline is a darker shade of the fill, so the arrow stays visible on light and dark
    // backgrounds.
    painter.setPen(QPen(fill.darker(160), 1.5));
    painter.setBrush(fill);
    painter.drawPath(arrow);
    return QIcon(pixmap);
}

} // namespace

QIcon DirectionIcons::forward()
{
    return arrowIcon(QColor(0, 160, 0), false);
}

QIcon DirectionIcons::reverse()
{
    return arrowIcon(QColor(230, 120, 0), true);
}
