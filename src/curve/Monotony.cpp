/*
 * Walks the step texts in order to find the first one that is not an integer or falls below the
 * one before it, and turns that finding into the text the user is shown.
 */
#include "Monotony.h"

#include "CurveMath.h"

QString StepProblem::message() const
{
    if (kind == Kind::NotInteger)
        return notAnIntegerMessage(text);
    return QStringLiteral("Speed Curve monotony error at step:") + QString::number(step);
}

std::optional<StepProblem> findMonotonyProblem(const QStringList &steps)
{
    std::optional<int> previous;
    for (int index = 0; index < steps.size(); ++index) {
        const std::optional<int> current = parseInteger(steps.at(index));
        const int step = index + 1;
        if (!current)
            return StepProblem{StepProblem::Kind::NotInteger, step, steps.at(index)};
        // Equal neighbours pass. For example, steps 10, 12, 11 report a Drop at step 3.
        if (previous && *previous > *current)
            return StepProblem{StepProblem::Kind::Drop, step, {}};
        // A parse failure returns at once, so previous always holds the last step's parsed number.
        previous = current;
    }
    return std::nullopt;
}
