/*
 * Builds a widget of two stacked arrow buttons that auto-repeat, and turns each click into
 * step(+1) or step(-1). step first emits changing, so the owner can adjust the bounds or position
 * through the setters, then clamps and emits stepped. The control holds no link to the field, so
 * the owner copies positions in and out.
 */
#include "UpDownControl.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *arrowButton(Qt::ArrowType arrow, const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    // While a button is held down it keeps sending clicked, and each click is one step.
    button->setAutoRepeat(true);
    button->setAccessibleName(caption);
    button->setToolTip(caption);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return button;
}

} // namespace

UpDownControl::UpDownControl(const QString &fieldCaption, int minimum, int maximum, int position,
                             QWidget *parent)
    : QWidget(parent),
      m_up(arrowButton(Qt::UpArrow, QStringLiteral("%1 up").arg(fieldCaption), this)),
      m_down(arrowButton(Qt::DownArrow, QStringLiteral("%1 down").arg(fieldCaption), this)),
      m_minimum(minimum), m_maximum(maximum), m_position(position)
{
    setAccessibleName(fieldCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDownControl::step(int delta)
{
    // Emitted before m_position is read, so a directly connected slot that calls setPosition or
    // moves a bound is applied to this same step.
    emit changing();
    // The lower bound wins when the bounds cross, so the position always has one legal value.
    m_position = qMax(m_minimum, qMin(m_position + delta, m_maximum));
    emit stepped(m_position);
}
