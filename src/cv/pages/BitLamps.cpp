/*
 * Draws a row of eight clickable lamps for the bits of a byte. BitLamps lays the lamps out and
 * forwards each lamp's press as bitPressed with that lamp's bit, and showBits lights each lamp
 * from the matching bit of the value.
 */
#include "BitLamps.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

BitLamp::BitLamp(int bit, QWidget *parent) : QWidget(parent), m_bit(bit)
{
    setFixedSize(kSide, kSide);
    setObjectName(QStringLiteral("sp1%1").arg(bit));
    setAccessibleName(QString::number(bit));
}

void BitLamp::setLit(bool lit)
{
    // Skipping an unchanged state saves a repaint of every lamp on each showBits call.
    if (m_lit == lit)
        return;
    m_lit = lit;
    update();
}

void BitLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(m_lit ? QColor(Qt::red) : QColor(Qt::white));
    // Shrunk by one pixel so the outline's right and bottom edges fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void BitLamp::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit pressed(m_bit);
}

BitLamps::BitLamps(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(1);
    layout->addWidget(new QLabel(QStringLiteral("= Bit"), this), 1, 0);
    for (int bit = 7; bit >= 0; --bit) {
        // Bit 7 lands in column 1 and bit 0 in column 8, after the "= Bit" label in column 0;
        // column 9 takes the stretch.
        const int column = 8 - bit;
        auto *lamp = new BitLamp(bit, this);
        auto *caption = new QLabel(QString::number(bit), this);
        caption->setBuddy(lamp);
        layout->addWidget(caption, 0, column, Qt::AlignHCenter);
        layout->addWidget(lamp, 1, column, Qt::AlignHCenter);
        connect(lamp, &BitLamp::pressed, this, &BitLamps::bitPressed);
        m_lamps[bit] = lamp;
    }
    layout->setColumnStretch(9, 1);
}

void BitLamps::showBits(quint8 bits)
{
    for (int bit = 0; bit < 8; ++bit)
        m_lamps[bit]->setLit(bits & (1u << bit));
}
