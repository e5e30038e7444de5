/*
 * Draws one fixed-size round lamp, white when off and its coil colour when lit, and keeps its
 * accessible description at "on" or "off" so the state can be read without colour.
 */
#include "CoilLamp.h"

#include <QPainter>

CoilLamp::CoilLamp(const QColor &litColour, const QString &accessibleName, QWidget *parent)
    : QWidget(parent), m_litColour(litColour)
{
    setAccessibleName(accessibleName);
    setAccessibleDescription(QStringLiteral("off"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CoilLamp::setLit(bool lit)
{
    if (m_lit == lit)
        return;
    m_lit = lit;
    setAccessibleDescription(lit ? QStringLiteral("on") : QStringLiteral("off"));
    update();
}

void CoilLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colour());
    // The circle takes the shorter side less 2 pixels so the 1-pixel outline fits; at the 28 by 28
    // hint that is a 26-pixel circle at (1, 1).
    const int side = qMin(width(), height()) - 2;
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}
