/*
 * Tests the curve helpers with data-driven rows: half-to-even rounding, the 28-step three-point
 * curve, and the rules applied when the start or high field is edited. Also covered are the
 * first-problem monotony check over step texts, mapping a point in a chart's plot area to a step
 * and value, and turning step texts into chart points. QTEST_APPLESS_MAIN creates no application
 * object.
 */
#include "ChartMapping.h"
#include "CurveMath.h"
#include "Monotony.h"
#include "ThreePointCurve.h"

#include <QTest>

using Steps = QList<int>;

namespace {

// Renders each step as decimal text, the form the monotony check and chart points read.
QStringList texts(const Steps &values)
{
    QStringList result;
    for (const int value : values)
        result << QString::number(value);
    return result;
}

// 28 steps rising by one from `first`.
Steps rising(int first)
{
    Steps steps;
    for (int index = 0; index < kSpeedSteps; ++index)
        steps << first + index;
    return steps;
}

} // namespace

class CurveMathTest : public QObject
{
    Q_OBJECT

private slots:
    // Ties go to the even neighbour for both signs: 2.5 gives 2 and -3.5 gives -4. Near-ties such
    // as 6.4999 and 6.5001 round to the nearer whole number.
    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("0.5 down") << 0.5 << 0;
        QTest::newRow("1.5 up") << 1.5 << 2;
        QTest::newRow("2.5 down") << 2.5 << 2;
        QTest::newRow("below half") << 6.4999 << 6;
        QTest::newRow("above half") << 6.5001 << 7;
        QTest::newRow("negative tie") << -2.5 << -2;
        QTest::newRow("negative odd tie") << -3.5 << -4;
        QTest::newRow("whole") << 126.0 << 126;
    }
    void roundsHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(roundHalfEven(value), rounded);
    }

    void threePointCurve_data()
    {
        QTest::addColumn<ThreePoints>("points");
        QTest::addColumn<Steps>("steps");
        // Steps never exceed high and, when start is lower, never fall below start. In the bulge
        // row the curve is held at 120 from step 22 on. In the sagging row it stays at 30 through
        // step 19 before rising to 126.
        QTest::newRow("default 2/61/120")
            << ThreePoints{2, 61, 120}
            << Steps{2,  6,  11, 15, 19, 24, 28, 33, 37, 41,  46,  50,  54,  59,
                     63, 68, 72, 76, 81, 85, 89, 94, 98, 103, 107, 111, 116, 120};
        QTest::newRow("bulge capped from row 22")
            << ThreePoints{2, 100, 120}
            << Steps{2,   12,  21,  31,  39,  47,  55,  63,  69,  76,  82,  88,  93,  98,
                     102, 106, 110, 113, 115, 118, 119, 120, 120, 120, 120, 120, 120, 120};
        QTest::newRow("flat 10/10/10") << ThreePoints{10, 10, 10} << Steps(kSpeedSteps, 10);
        // When start is above high, every step is high, here 20, instead of a falling curve.
        QTest::newRow("start above high gives high")
            << ThreePoints{100, 60, 20} << Steps(kSpeedSteps, 20);
        QTest::newRow("sagging middle held at start")
            << ThreePoints{30, 0, 126}
            << Steps{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,  30,
                     30, 30, 30, 30, 30, 33, 41, 51, 61, 72, 85, 97, 111, 126};
    }
    void threePointCurve()
    {
        QFETCH(ThreePoints, points);
        QFETCH(Steps, steps);
        QCOMPARE(::threePointCurve(points), steps);
    }

    void fieldEntryRules_data()
    {
        QTest::addColumn<bool>("highField");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("high");
        QTest::addColumn<ThreePoints>("result");
        // Editing start raises a start below 1 to 1 and keeps high as entered, even 300. Editing
        // high caps it at 126 and keeps start, even 0. The middle is then the midpoint rounded
        // down: 1 and 120 give 60, 2 and 101 give 51.
        QTest::newRow("start 0 becomes 1") << false << 0 << 120 << ThreePoints{1, 60, 120};
        QTest::newRow("start negative becomes 1") << false << -5 << 9 << ThreePoints{1, 5, 9};
        QTest::newRow("start kept") << false << 20 << 120 << ThreePoints{20, 70, 120};
        QTest::newRow("start entered leaves high") << false << 2 << 300 << ThreePoints{2, 151, 300};
        QTest::newRow("high 130 becomes 126") << true << 2 << 130 << ThreePoints{2, 64, 126};
        QTest::newRow("high kept") << true << 2 << 101 << ThreePoints{2, 51, 101};
        QTest::newRow("high entered leaves start") << true << 0 << 10 << ThreePoints{0, 5, 10};
        // Start and high both at int's maximum give a middle of the same value, so the midpoint is
        // found without the sum overflowing.
        QTest::newRow("no overflow")
            << false << std::numeric_limits<int>::max() << std::numeric_limits<int>::max()
            << ThreePoints{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                           std::numeric_limits<int>::max()};
    }
    void fieldEntryRules()
    {
        QFETCH(bool, highField);
        QFETCH(int, start);
        QFETCH(int, high);
        QFETCH(ThreePoints, result);
        QCOMPARE(highField ? highEntered(start, high) : startEntered(start, high), result);
    }

    void monotony_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<std::optional<StepProblem>>("problem");
        QTest::addColumn<QString>("message");
        using Kind = StepProblem::Kind;
        // Equal neighbours pass, as the flat row shows. Only a fall counts, reported at the
        // 1-based step that is lower than the one before it.
        QTest::newRow("rising") << texts(rising(0)) << std::optional<StepProblem>() << QString();
        QTest::newRow("flat") << QStringList(kSpeedSteps, QStringLiteral("40"))
                              << std::optional<StepProblem>() << QString();
        Steps drop = rising(10);
        drop[4] = drop[3] - 1;
        QTest::newRow("drop from row 4 to 5")
            << texts(drop) << std::optional(StepProblem{Kind::Drop, 5, {}})
            << QStringLiteral("Speed Curve monotony error at step:5");
        Steps lastDrop = rising(10);
        lastDrop[27] = 0;
        QTest::newRow("drop at the last step")
            << texts(lastDrop) << std::optional(StepProblem{Kind::Drop, 28, {}})
            << QStringLiteral("Speed Curve monotony error at step:28");
        QStringList empty = texts(rising(0));
        empty[6] = QString();
        // A NotInteger problem keeps the offending text and its step, here the empty text at step
        // 7. Its message quotes the text, not the step.
        QTest::newRow("empty cell")
            << empty << std::optional(StepProblem{Kind::NotInteger, 7, QString()})
            << QStringLiteral("'' is not a valid integer value");
        QStringList first = texts(rising(0));
        first[0] = QStringLiteral("x");
        QTest::newRow("first cell not a number")
            << first << std::optional(StepProblem{Kind::NotInteger, 1, QStringLiteral("x")})
            << QStringLiteral("'x' is not a valid integer value");
        QStringList dropBeforeText = texts(rising(0));
        dropBeforeText[2] = QStringLiteral("0");
        dropBeforeText[9] = QStringLiteral("ten");
        // The check stops at the first problem in step order. The fall to 0 at step 3 is reported,
        // and the text ten at step 10 is never reached.
        QTest::newRow("earliest problem wins")
            << dropBeforeText << std::optional(StepProblem{Kind::Drop, 3, {}})
            << QStringLiteral("Speed Curve monotony error at step:3");
    }
    void monotony()
    {
        QFETCH(QStringList, steps);
        QFETCH(std::optional<StepProblem>, problem);
        QFETCH(QString, message);
        const std::optional<StepProblem> found = findMonotonyProblem(steps);
        QCOMPARE(found, problem);
        if (found)
            QCOMPARE(found->message(), message);
    }

    // Steps lie 270 / 27 = 10 apart, so step = round((x - 40) / 10) + 1 and value = round((272 -
    // y) / 2), with ties to even. Points left of or below the plot give nothing. Points right of
    // or above it are clamped to step 28 and value 126. For example, x 900, y 200 gives step 28,
    // value 36.
    void pickStep_data()
    {
        // A plot area 270 wide (10 per step) and 252 high (2 per value), as a chart lays it out.
        const QRectF plot(40.0, 20.0, 270.0, 252.0);
        QTest::addColumn<QRectF>("plotArea");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<std::optional<StepPick>>("pick");
        QTest::newRow("bottom left corner")
            << plot << QPointF(40, 272) << std::optional(StepPick{1, 0});
        QTest::newRow("left of the plot")
            << plot << QPointF(39.9, 200) << std::optional<StepPick>();
        QTest::newRow("below the plot") << plot << QPointF(100, 272.1) << std::optional<StepPick>();
        QTest::newRow("right edge") << plot << QPointF(310, 272) << std::optional(StepPick{28, 0});
        QTest::newRow("beyond the right edge")
            << plot << QPointF(900, 200) << std::optional(StepPick{28, 36});
        QTest::newRow("top edge") << plot << QPointF(40, 20) << std::optional(StepPick{1, 126});
        // x 200 gives (200 - 40) / 10 + 1 = 17, and a y far above the plot clamps the value to
        // 126.
        QTest::newRow("above the top")
            << plot << QPointF(200, -500) << std::optional(StepPick{17, 126});
        QTest::newRow("tie rounds to even step")
            << plot << QPointF(65, 172) << std::optional(StepPick{3, 50}); // 2.5 -> 2, +1
        QTest::newRow("tie rounds to even value")
            << plot << QPointF(95, 161) << std::optional(StepPick{7, 56}); // 55.5 -> 56
        // An empty QRectF, as before a chart is laid out, yields no pick for any point.
        QTest::newRow("no plot area yet")
            << QRectF() << QPointF(10, 10) << std::optional<StepPick>();
    }
    void pickStep()
    {
        QFETCH(QRectF, plotArea);
        QFETCH(QPointF, position);
        QFETCH(std::optional<StepPick>, pick);
        QCOMPARE(::pickStep(position, plotArea), pick);
    }

    // Step i becomes the point (i + 1, value). Text that is not a number, including empty text,
    // plots as 0, while blanks around a number are ignored, so " 12 " plots at 12. The last point
    // is (28, 32) because rising(5) ends at 5 + 27.
    void chartPlotsTextAsNumbers()
    {
        QStringList steps = texts(rising(5));
        steps[1] = QStringLiteral("abc");
        steps[2] = QString();
        steps[3] = QStringLiteral(" 12 ");
        const QList<QPointF> points = chartPoints(steps);
        QCOMPARE(points.size(), kSpeedSteps);
        QCOMPARE(points.at(0), QPointF(1, 5));
        QCOMPARE(points.at(1), QPointF(2, 0));
        QCOMPARE(points.at(2), QPointF(3, 0));
        QCOMPARE(points.at(3), QPointF(4, 12));
        QCOMPARE(points.at(27), QPointF(28, 32));
    }
};

QTEST_APPLESS_MAIN(CurveMathTest)
#include "tst_curvemath.moc"
