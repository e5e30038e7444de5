/*
 * Draws the 28 step values as a red line on fixed axes and turns presses and held-button drags
 * into stepPicked signals. showSteps replaces the whole series from the grid's texts. Pointer
 * positions are mapped from view to scene to chart coordinates, then to a step by pickStep against
 * the chart's plot area. The colours come from the widget palette, at construction and again on
 * every palette change.
 */
#include "SpeedChartView.h"

#include "ChartMapping.h"
#include "CurveMath.h"

#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>

namespace {

constexpr int kLineWidthPx = 3;
constexpr int kStepTickCount = 10; // 1, 4, 7 ... 28

QValueAxis *fixedAxis(double minimum, double maximum, int tickCount)
{
    auto *axis = new QValueAxis;
    axis->setRange(minimum, maximum);
    axis->setTickCount(tickCount);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

} // namespace

// The chart goes to the base constructor: a view made without one makes a default chart, which
// setChart() would then leave behind.
SpeedChartView::SpeedChartView(QWidget *parent)
    : QChartView(new QChart, parent), m_series(new QLineSeries)
{
    QPen pen(Qt::red);
    pen.setWidth(kLineWidthPx);
    m_series->setPen(pen);
    m_series->setPointsVisible(false);
    m_series->setPointLabelsVisible(false);

    QChart *speedChart = chart();
    speedChart->addSeries(m_series);
    speedChart->legend()->hide();
    speedChart->setAnimationOptions(QChart::NoAnimation);
    QValueAxis *stepAxis = fixedAxis(1, kSpeedSteps, kStepTickCount);
    // Seven ticks over 0 to 126 put one every 21 values.
    QValueAxis *valueAxis = fixedAxis(0, kMaxSpeedValue, 7);
    speedChart->addAxis(stepAxis, Qt::AlignBottom);
    speedChart->addAxis(valueAxis, Qt::AlignLeft);
    m_series->attachAxis(stepAxis);
    m_series->attachAxis(valueAxis);

    setRenderHint(QPainter::Antialiasing);
    // The press and move overrides below handle the mouse without calling the base, so the chart
    // view never zooms.
    setRubberBand(QChartView::NoRubberBand);
    viewport()->setCursor(Qt::CrossCursor);
    followPalette();
}

void SpeedChartView::followPalette()
{
    // The chart's own theme is light; a dark desktop gets a dark chart from the same palette the
    // fields use.
    const QPalette colours = palette();
    QChart *speedChart = chart();
    speedChart->setBackgroundBrush(colours.base());
    speedChart->setBackgroundPen(QPen(colours.color(QPalette::Mid)));
    QColor grid = colours.color(QPalette::Text);
    // Grid lines are the text colour at 15% opacity, so they stay faint on both light and dark
    // bases.
    grid.setAlphaF(0.15f);
    // Styles every axis on the chart, which here means the step axis and the value axis added in
    // the constructor.
    for (QAbstractAxis *axis : speedChart->axes()) {
        axis->setLabelsBrush(colours.text());
        axis->setLinePenColor(colours.color(QPalette::Text));
        axis->setGridLineColor(grid);
    }
}

void SpeedChartView::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    // The base handler runs first; a palette change, such as the desktop switching to a dark
    // scheme, then reapplies the colours.
    if (event->type() == QEvent::PaletteChange)
        followPalette();
}

void SpeedChartView::showSteps(const QStringList &steps)
{
    m_series->replace(chartPoints(steps));
}

QRectF SpeedChartView::plotAreaInView() const
{
    // The plot area is mapped from chart to scene to view coordinates, the reverse of the path
    // pickAt takes.
    return viewportTransform().mapRect(chart()->mapRectToScene(chart()->plotArea()));
}

void SpeedChartView::mousePressEvent(QMouseEvent *event)
{
    pickAt(event->position());
    // The press is accepted without calling the base, so QChartView does none of its own press
    // handling.
    event->accept();
}

void SpeedChartView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves with no button held do nothing, so hovering over the chart picks nothing.
    if (event->buttons() != Qt::NoButton)
        pickAt(event->position());
    event->accept();
}

void SpeedChartView::pickAt(QPointF viewPosition)
{
    // toPoint rounds the position to whole pixels before mapping. The plot area handed to pickStep
    // is also in chart coordinates, so both are measured the same way.
    const QPointF inChart = chart()->mapFromScene(mapToScene(viewPosition.toPoint()));
    if (const std::optional<StepPick> pick = pickStep(inChart, chart()->plotArea()))
        emit stepPicked(pick->step, pick->value);
}
