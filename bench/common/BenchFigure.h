#pragma once

// Shared by the benchmarks: a figure is summarised as min / median / max over its runs (never the
// best run alone), and printed once more as one tab-separated "FIGURE" line that scripts/bench
// gathers into its table.

#include <QString>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace Bench {

struct Spread
{
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median =
        values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    return {values.front(), median, values.back()};
}

inline QString formatSpread(const Spread &spread, int decimals)
{
    return QStringLiteral("%1 / %2 / %3")
        .arg(spread.min, 0, 'f', decimals)
        .arg(spread.median, 0, 'f', decimals)
        .arg(spread.max, 0, 'f', decimals);
}

enum class Goal { AtLeast, AtMost };

// One row of the table: the figure's spread, the reference it was measured against in the same
// run, and whether its median meets the goal.
inline void printFigure(QTextStream &out, const QString &figure, const QString &reference,
                        Goal goal, double target, const QString &unit, const Spread &spread,
                        int decimals = 2)
{
    const bool pass = goal == Goal::AtLeast ? spread.median >= target : spread.median <= target;
    const QString goalText =
        QStringLiteral("%1 %2 %3")
            .arg(goal == Goal::AtLeast ? QStringLiteral(">=") : QStringLiteral("<="))
            .arg(target)
            .arg(unit);
    out << "FIGURE\t" << figure << '\t' << reference << '\t' << goalText << '\t'
        << formatSpread(spread, decimals) << '\t' << (pass ? "pass" : "FAIL") << '\n';
    out.flush();
}

} // namespace Bench
