#pragma once

#include <QChartView>

class QLineSeries;

// The speed curve as a red line over the steps 1..28 and values 0..126. A press, or a drag with
// a button held, picks the step and value under the pointer.
class SpeedChartView : public QChartView
{
    Q_OBJECT

public:
    explicit SpeedChartView(QWidget *parent = nullptr);

    void showSteps(const QStringList &steps);
    QLineSeries *series() const { return m_series; }
    // The plot area in this view's coordinates.
    QRectF plotAreaInView() const;

signals:
    void stepPicked(int step, int value);

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void followPalette();
    void pickAt(QPointF viewPosition);

    QLineSeries *m_series;
};
