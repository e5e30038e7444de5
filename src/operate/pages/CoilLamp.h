#pragma once

#include <QColor>
#include <QWidget>

// One indicator shape of the accessory page: white, or the colour of its coil when lit.
class CoilLamp : public QWidget
{
    Q_OBJECT

public:
    CoilLamp(const QColor &litColour, const QString &accessibleName, QWidget *parent = nullptr);

    void setLit(bool lit);
    bool isLit() const { return m_lit; }
    QColor colour() const { return m_lit ? m_litColour : QColor(Qt::white); }

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_litColour;
    bool m_lit = false;
};
