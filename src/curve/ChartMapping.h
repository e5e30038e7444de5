#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <optional>

// A step and the value a pointer position on the chart stands for.
struct StepPick
{
    int step = 0;  // 1..28
    int value = 0; // 0..126

    bool operator==(const StepPick &) const = default;
};

// Maps a position in chart coordinates onto the plot area, whose left edge is step 1, right edge
// step 28, bottom edge value 0 and top edge value 126. Left of or below the plot area (or with no
// plot area yet) there is nothing to pick; beyond its right or top edge the pick is capped.
std::optional<StepPick> pickStep(QPointF position, const QRectF &plotArea);

// The chart's points (step, value) for steps 1..n; a text that is not an integer plots as 0.
QList<QPointF> chartPoints(const QStringList &steps);
