/*
 * Paints the direction button's images: one block arrow, green pointing right for forward and
 * orange mirrored to point left for reverse, drawn fresh on each call at pixel ratios 1, 2 and 3.
 */
#include "DirectionIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kIconSize = 32;
// Drawn for plain, doubled and tripled screens, so a scaled desktop gets a sharp arrow.
constexpr int kPixelRatios[] = {1, 2, 3};

void drawArrow(QPixmap &pixmap, const QColor &fill, bool pointsLeft)
{
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Translating by the width, then scaling x by -1, maps x to 32 minus x, so the path's tip at
    // 30 lands at 2.
    if (pointsLeft) {
        painter.translate(kIconSize, 0);
        painter.scale(-1, 1);
    }
    QPainterPath arrow;
    arrow.moveTo(3, 12);
    arrow.lineTo(17, 12);
    arrow.lineTo(17, 4);
    arrow.lineTo(30, 16);
    arrow.lineTo(17, 28);
    arrow.lineTo(17, 20);
    arrow.lineTo(3, 20);
    arrow.closeSubpath();
    painter.setPen(QPen(fill.darker(160), 1.5));
    painter.setBrush(fill);
    painter.drawPath(arrow);
}

// A block arrow pointing right, mirrored for reverse.
QIcon arrowIcon(const QColor &fill, bool pointsLeft)
{
    QIcon icon;
    for (const int ratio : kPixelRatios) {
        QPixmap pixmap(kIconSize * ratio, kIconSize * ratio);
        // With the ratio set, a 64-pixel pixmap counts as 32 logical pixels, so the path's 32-unit
        // coordinates fill it at every ratio.
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        drawArrow(pixmap, fill, pointsLeft);
        icon.addPixmap(pixmap);
    }
    return icon;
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
