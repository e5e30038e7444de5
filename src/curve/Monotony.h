#pragma once

#include <QStringList>

#include <optional>

// The first reason, walking the steps from 1 upwards, why a speed table may not be written.
struct StepProblem
{
    enum class Kind { NotInteger, Drop };

    Kind kind;
    int step = 0; // 1-based step number
    QString text; // the step's text, for NotInteger

    // The message box text for this problem.
    QString message() const;

    bool operator==(const StepProblem &) const = default;
};

// Steps may stay level but never fall; a drop is reported at the lower step's number.
std::optional<StepProblem> findMonotonyProblem(const QStringList &steps);
