#pragma once

#include <QWidget>

#include <array>

// One 15 x 15 lamp: white for a clear bit, red for a set bit. A press asks to flip the bit.
class BitLamp : public QWidget
{
    Q_OBJECT

public:
    BitLamp(int bit, QWidget *parent = nullptr);

    bool isLit() const { return m_lit; }
    void setLit(bool lit);
    QSize sizeHint() const override { return {kSide, kSide}; }

signals:
    void pressed(int bit);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static constexpr int kSide = 15;
    int m_bit;
    bool m_lit = false;
};

// "= Bit" and the lamps of bits 7 down to 0, each under its bit number; named sp17 .. sp10.
class BitLamps : public QWidget
{
    Q_OBJECT

public:
    explicit BitLamps(QWidget *parent = nullptr);

    void showBits(quint8 bits);

signals:
    void bitPressed(int bit);

private:
    std::array<BitLamp *, 8> m_lamps{};
};
