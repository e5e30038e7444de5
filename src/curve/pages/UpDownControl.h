#pragma once

#include <QWidget>

class QToolButton;

// A pair of arrow buttons that step a position within bounds, for a number field beside it.
// Before each step it announces the change, so the owner can still move the bounds or take the
// position from the field; then it reports the stepped position, held at a bound when it would
// pass it.
class UpDownControl : public QWidget
{
    Q_OBJECT

public:
    UpDownControl(const QString &fieldCaption, int minimum, int maximum, int position,
                  QWidget *parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int position() const { return m_position; }
    void setMinimum(int minimum) { m_minimum = minimum; }
    void setMaximum(int maximum) { m_maximum = maximum; }
    void setPosition(int position) { m_position = position; }

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void changing();
    void stepped(int position);

private:
    void step(int delta);

    QToolButton *m_up;
    QToolButton *m_down;
    int m_minimum;
    int m_maximum;
    int m_position;
};
