/*
 * Converts between chart geometry and speed steps. pickStep turns a point in chart coordinates
 * into a step and value within the plot area; chartPoints turns the grid's step texts into series
 * points.
 */
#include "ChartMapping.h"

#include "CurveMath.h"

#include <QtGlobal>

std::optional<StepPick> pickStep(QPointF position, const QRectF &plotArea)
{
    if (plotArea.width() <= 0 || plotArea.height() <= 0)
        return std::nullopt;
    const double dx = position.x() - plotArea.left();
    const double dy = plotArea.bottom() - position.y();
    if (dx < 0 || dy < 0)
        return std::nullopt;
    // Each step spans width / 27. For example, a 270-wide area and dx 95 give an offset of 9.5,
    // which rounds half-even to 10, so step 11.
    const double stepOffset = dx / (plotArea.width() / (kSpeedSteps - 1));
    const double value = dy / (plotArea.height() / kMaxSpeedValue);
    // Capped before rounding so that a far-off position cannot overflow the conversion.
    const int step = roundHalfEven(qMin(stepOffset, double(kSpeedSteps))) + 1;
    // Both results are capped, so a pick never goes past step 28 or value 126.
    return StepPick{qMin(step, kSpeedSteps), roundHalfEven(qMin(value, double(kMaxSpeedValue)))};
}

QList<QPointF> chartPoints(const QStringList &steps)
{
    QList<QPointF> points;
    points.reserve(steps.size());
    for (int index = 0; index < steps.size(); ++index)
        points << QPointF(index + 1, parseInteger(steps.at(index)).value_or(0));
    return points;
}
