/*
 * Drives the speed curve page through its real widgets, found by object name, and checks that
 * three things stay in step: the field texts, the step grid with its model, and the points on the
 * chart. A PageBench builds one shown page over a default CV table and a RecordingPrompts that
 * collects every message, so each test can assert whether a prompt was raised. Input arrives as
 * key clicks, button clicks and mouse events sent to the chart viewport. Expected curves are
 * rebuilt with threePointCurve and texts instead of being copied as constants. Screenshots are
 * saved only when ZUB_SCREENSHOT_DIR names a directory.
 */
#include "CurveMath.h"
#include "CvTable.h"
#include "NumericEdit.h"
#include "RecordingPrompts.h"
#include "SpeedChartView.h"
#include "SpeedCurvePage.h"
#include "ThreePointCurve.h"
#include "UpDownControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Turns each integer into its decimal text, in order, so that computed curves compare directly
// against the page's string values.
QStringList texts(const QList<int> &values)
{
    QStringList result;
    for (const int value : values)
        result << QString::number(value);
    return result;
}

// Gives kSpeedSteps texts that count up by one from first, so risingSteps(5) runs 5, 6, 7 and
// onward.
QStringList risingSteps(int first)
{
    QStringList steps;
    for (int step = 0; step < kSpeedSteps; ++step)
        steps << QString::number(first + step);
    return steps;
}

// A shown page over a default CV table, with its controls found the way the lead finds them.
struct PageBench
{
    // The members are declared table, prompts, page, so both exist before the page is built on
    // them, and the default rows go in afterwards. The size of 1000 by 640 gives the chart a plot
    // area that the mouse tests require to exceed 100 pixels each way.
    PageBench() : page(table, prompts)
    {
        table.replaceRows(CvTable::defaultRows());
        page.resize(1000, 640);
        page.show();
    }

    // Looks up a child by object name anywhere under the page. A missing child stops the whole run
    // with qFatal, not just the current test, because every caller dereferences the result.
    template <typename T> T *find(const char *objectName) const
    {
        auto *child = page.findChild<T *>(QLatin1String(objectName));
        if (!child)
            qFatal("no %s", objectName);
        return child;
    }
    NumericEdit *field(const char *objectName) const { return find<NumericEdit>(objectName); }
    QPushButton *button(const char *objectName) const { return find<QPushButton>(objectName); }
    SpeedChartView *chart() const { return find<SpeedChartView>("speedChart"); }
    UpDownControl *upDown() const { return find<UpDownControl>("middleUpDown"); }
    void setThreePointMode(bool on) const { find<QCheckBox>("threePointBox")->setChecked(on); }

    // Clears the field first so the keys replace its text, then presses Return, which is what
    // makes the page act on the value in three-point mode.
    void typeAndEnter(const char *objectName, const QString &text) const
    {
        NumericEdit *edit = field(objectName);
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Reads the chart's y values in order and aborts if a point's x is not its position plus one,
    // so the series must hold steps 1, 2, 3 and onward with none missing or reordered.
    QList<qreal> plottedValues() const
    {
        QList<qreal> values;
        const QList<QPointF> points = chart()->series()->points();
        for (int index = 0; index < points.size(); ++index) {
            if (points.at(index).x() != index + 1)
                qFatal("point %d out of place", index);
            values << points.at(index).y();
        }
        return values;
    }

    // Sends a button press, or a move with the left button held, to the chart's viewport.
    void mouseOnChart(QEvent::Type type, QPoint position) const
    {
        // sendEvent delivers synchronously, so the page's handler has already run when this
        // returns. The position is mapped to global coordinates from the viewport itself.
        QWidget *viewport = chart()->viewport();
        QMouseEvent event(type, position, viewport->mapToGlobal(position), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }

    CvTable table;
    // Collects each message the page shows; tests compare it to an expected list or check that it
    // is empty.
    RecordingPrompts prompts;
    SpeedCurvePage page;
};

// Parses each text the way the chart plots it: anything parseInteger rejects, such as "abc",
// counts as 0.
QList<qreal> numbers(const QStringList &values)
{
    QList<qreal> result;
    for (const QString &value : values)
        result << parseInteger(value).value_or(0);
    return result;
}

// Does nothing unless the environment names a directory; when it does, a failed save fails the
// calling test through QVERIFY.
void saveScreenshot(QWidget &widget, const QString &name)
{
    const QString directory = qEnvironmentVariable("ZUB_SCREENSHOT_DIR");
    if (!directory.isEmpty())
        QVERIFY(widget.grab().save(QDir(directory).filePath(name)));
}

} // namespace

class SpeedCurvePageTest : public QObject
{
    Q_OBJECT

private slots:
    // Defaults are start 2, middle 61, high 120 and first CV 67. Outside three-point mode the
    // middle arrows are limited to 10..110, and every step starts at 0.
    void startsWithDefaultsAndLabelledControls()
    {
        PageBench bench;
        QCOMPARE(bench.field("firstPosField")->text(), QStringLiteral("67"));
        QCOMPARE(bench.field("startField")->text(), QStringLiteral("2"));
        QCOMPARE(bench.field("highField")->text(), QStringLiteral("120"));
        QCOMPARE(bench.field("middleField")->text(), QStringLiteral("61"));
        QCOMPARE(bench.upDown()->minimum(), 10);
        QCOMPARE(bench.upDown()->maximum(), 110);
        QCOMPARE(bench.upDown()->position(), 61);
        QCOMPARE(bench.page.steps().values(), QStringList(kSpeedSteps, QStringLiteral("0")));
        // Column 0 shows the step number counted from 1 and is read-only; column 1 holds the
        // value.
        QCOMPARE(bench.page.steps().headerData(0, Qt::Horizontal), QVariant("Pos"));
        QCOMPARE(bench.page.steps().headerData(1, Qt::Horizontal), QVariant("Val"));
        QCOMPARE(bench.page.steps().data(bench.page.steps().index(27, 0)), QVariant("28"));
        QVERIFY(!(bench.page.steps().flags(bench.page.steps().index(3, 0)) & Qt::ItemIsEditable));

        // Each button with text must expose that text as its accessible name. The arrow buttons
        // are covered separately below.
        for (QAbstractButton *button : bench.page.findChildren<QAbstractButton *>()) {
            if (!button->text().isEmpty())
                QCOMPARE(button->accessibleName(), button->text());
        }
        QCOMPARE(bench.upDown()->upButton()->accessibleName(), QStringLiteral("Middle up"));
        QCOMPARE(bench.upDown()->downButton()->accessibleName(), QStringLiteral("Middle down"));
        const QList<std::pair<const char *, QString>> captions{{"firstPosField", "First Pos at CV"},
                                                               {"startField", "Start"},
                                                               {"highField", "High"},
                                                               {"middleField", "Middle"}};
        // Each field needs an accessible name and also a label that carries the caption and has
        // the field as its buddy.
        for (const auto &[name, caption] : captions) {
            QCOMPARE(bench.field(name)->accessibleName(), caption);
            const auto labels = bench.page.findChildren<QLabel *>();
            QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
                return label->text() == caption && label->buddy() == bench.field(name);
            }));
        }
        QCOMPARE(bench.chart()->viewport()->cursor().shape(), Qt::CrossCursor);
    }

    // Setting 20 values fills steps 1 to 20 and zeroes the remaining 8. After that, every way of
    // changing a cell, whether model setData or a typed edit, must reach the chart without any
    // other call.
    void chartFollowsEveryGridChange()
    {
        PageBench bench;
        bench.page.setSpeedValues(risingSteps(1).mid(0, 20));
        QStringList expected = risingSteps(1).mid(0, 20) + QStringList(8, QStringLiteral("0"));
        QCOMPARE(bench.page.steps().values(), expected);
        QCOMPARE(bench.plottedValues(), numbers(expected));

        auto *grid = bench.find<QTableView>("stepGrid");
        // A cell that is not an integer plots as 0, the same rule numbers() applies.
        grid->model()->setData(grid->model()->index(4, 1), QStringLiteral("abc"));
        grid->model()->setData(grid->model()->index(5, 1), QStringLiteral("99"));
        QCOMPARE(bench.plottedValues().at(4), 0.0);
        QCOMPARE(bench.plottedValues().at(5), 99.0);

        // Typed into the grid the way a user does.
        grid->setCurrentIndex(grid->model()->index(6, 1));
        grid->edit(grid->currentIndex());
        // The delegate's editor is a QLineEdit under the grid viewport; selecting all first makes
        // the typed keys replace the old value.
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("45"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the edit from the event loop.
        QTRY_COMPARE(bench.page.steps().value(7), QStringLiteral("45"));
        // Model row 6 is step 7: value() counts steps from 1, while plottedValues() indexes from
        // 0.
        QCOMPARE(bench.plottedValues().at(6), 45.0);
    }

    // The rows cover a source that returns all zeros, one that returns a rising list, and no
    // source at all, which must also give zeros.
    void resetListTakesTheSuppliedValues_data()
    {
        QTest::addColumn<bool>("haveSource");
        QTest::addColumn<QStringList>("supplied");
        QTest::addColumn<QStringList>("steps");
        const QStringList zeros(kSpeedSteps, QStringLiteral("0"));
        QTest::newRow("file missing") << true << zeros << zeros;
        QTest::newRow("file values") << true << risingSteps(5) << risingSteps(5);
        QTest::newRow("no reader") << false << QStringList() << zeros;
    }
    void resetListTakesTheSuppliedValues()
    {
        QFETCH(bool, haveSource);
        QFETCH(QStringList, supplied);
        QFETCH(QStringList, steps);
        PageBench bench;
        // The steps start non-zero so that a reset to zeros is visible.
        bench.page.setSpeedValues(risingSteps(40));
        if (haveSource)
            bench.page.setResetValuesSource([supplied] { return supplied; });
        bench.button("resetListButton")->click();
        QCOMPARE(bench.page.steps().values(), steps);
        QCOMPARE(bench.plottedValues(), numbers(steps));
        QVERIFY(bench.prompts.messages.isEmpty());
    }

    // Entering start or high recentres the middle at their integer midpoint, (20 + 120) / 2 = 70
    // or (2 + 100) / 2 = 51. It also moves the arrows' lower or upper limit to the entered value.
    // Start is raised to at least 1 and high is lowered to at most 126, so entering 130 gives a
    // middle of (2 + 126) / 2 = 64. Entering middle leaves the other two fields and the 10..110
    // limits alone.
    void enterRulesInThreePointMode_data()
    {
        QTest::addColumn<QByteArray>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<ThreePoints>("fields");
        QTest::addColumn<int>("spinMinimum");
        QTest::addColumn<int>("spinMaximum");
        QTest::newRow("start 0 becomes 1")
            << QByteArray("startField") << "0" << ThreePoints{1, 60, 120} << 1 << 110;
        QTest::newRow("start 20") << QByteArray("startField") << "20" << ThreePoints{20, 70, 120}
                                  << 20 << 110;
        QTest::newRow("high 130 becomes 126")
            << QByteArray("highField") << "130" << ThreePoints{2, 64, 126} << 10 << 126;
        QTest::newRow("high 100") << QByteArray("highField") << "100" << ThreePoints{2, 51, 100}
                                  << 10 << 100;
        QTest::newRow("middle keeps the others")
            << QByteArray("middleField") << "90" << ThreePoints{2, 90, 120} << 10 << 110;
    }
    void enterRulesInThreePointMode()
    {
        QFETCH(QByteArray, fieldName);
        QFETCH(QString, typed);
        QFETCH(ThreePoints, fields);
        QFETCH(int, spinMinimum);
        QFETCH(int, spinMaximum);
        PageBench bench;
        bench.setThreePointMode(true);
        bench.typeAndEnter(fieldName.constData(), typed);
        QCOMPARE(bench.field("startField")->text(), QString::number(fields.start));
        QCOMPARE(bench.field("middleField")->text(), QString::number(fields.middle));
        QCOMPARE(bench.field("highField")->text(), QString::number(fields.high));
        QCOMPARE(bench.upDown()->minimum(), spinMinimum);
        QCOMPARE(bench.upDown()->maximum(), spinMaximum);
        // The whole grid, and the chart after it, must equal the curve that threePointCurve
        // computes from the three field values.
        QCOMPARE(bench.page.steps().values(), texts(threePointCurve(fields)));
        QCOMPARE(bench.plottedValues(), numbers(texts(threePointCurve(fields))));
        QVERIFY(bench.prompts.messages.isEmpty());
    }

    // Outside three-point mode Enter accepts any text, such as 0 or 130, unchanged. Neither the
    // curve nor the arrow limits move.
    void enterOutsideThreePointModeChangesOnlyTheText()
    {
        PageBench bench;
        bench.page.setSpeedValues(risingSteps(3));
        for (const char *name : {"startField", "highField", "middleField"})
            bench.typeAndEnter(name, QStringLiteral("0"));
        bench.typeAndEnter("highField", QStringLiteral("130"));
        QCOMPARE(bench.field("startField")->text(), QStringLiteral("0"));
        QCOMPARE(bench.field("highField")->text(), QStringLiteral("130"));
        QCOMPARE(bench.field("middleField")->text(), QStringLiteral("0"));
        QCOMPARE(bench.page.steps().values(), risingSteps(3));
        QCOMPARE(bench.upDown()->minimum(), 10);
        QCOMPARE(bench.upDown()->maximum(), 110);
    }

    // In three-point mode Enter parses all three fields, so the empty high field is reported,
    // quoted as '', even though start was the field entered. The curve and the middle stay as they
    // were.
    void emptyFieldIsReportedAndNothingChanges()
    {
        PageBench bench;
        bench.setThreePointMode(true);
        bench.page.setSpeedValues(risingSteps(3));
        bench.field("highField")->clear();
        bench.typeAndEnter("startField", QStringLiteral("5"));
        QCOMPARE(bench.prompts.messages, QStringList{"'' is not a valid integer value"});
        QCOMPARE(bench.page.steps().values(), risingSteps(3));
        QCOMPARE(bench.field("middleField")->text(), QStringLiteral("61"));
    }

    // In three-point mode the arrows clamp the middle to start..high, with high at 120 here. Three
    // ups from 119 stop at 120, and four downs from 51 with start 50 stop at 50. Outside that mode
    // they clamp to 10..110. A middle typed without Enter, 100, is where the next step begins.
    void middleArrowsStepWithinStartAndHigh_data()
    {
        QTest::addColumn<bool>("threePoint");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<int>("clicks"); // positive: up
        QTest::addColumn<int>("shown");
        QTest::newRow("up once") << true << "2"
                                 << "61" << 1 << 62;
        QTest::newRow("down twice") << true << "2"
                                    << "61" << -2 << 59;
        QTest::newRow("held at high") << true << "2"
                                      << "119" << 3 << 120;
        QTest::newRow("held at start") << true << "50"
                                       << "51" << -4 << 50;
        QTest::newRow("typed middle steps on") << true << "2"
                                               << "100" << 1 << 101;
        QTest::newRow("outside: held at 110") << false << "2"
                                              << "109" << 3 << 110;
        QTest::newRow("outside: held at 10") << false << "2"
                                             << "12" << -5 << 10;
    }
    void middleArrowsStepWithinStartAndHigh()
    {
        QFETCH(bool, threePoint);
        QFETCH(QString, start);
        QFETCH(QString, middle);
        QFETCH(int, clicks);
        QFETCH(int, shown);
        PageBench bench;
        bench.page.setSpeedValues(risingSteps(7));
        bench.setThreePointMode(threePoint);
        bench.field("startField")->setText(start);
        bench.field("middleField")->setText(middle);
        // The sign of clicks picks the arrow, and its magnitude gives the number of clicks.
        QToolButton *arrow = clicks > 0 ? bench.upDown()->upButton() : bench.upDown()->downButton();
        for (int click = 0; click < std::abs(clicks); ++click)
            arrow->click();
        QCOMPARE(bench.field("middleField")->text(), QString::number(shown));
        // The curve follows the position the field shows, not the one before the step.
        const QStringList steps =
            threePoint ? texts(threePointCurve({start.toInt(), shown, 120})) : risingSteps(7);
        QCOMPARE(bench.page.steps().values(), steps);
        QVERIFY(bench.prompts.messages.isEmpty());
    }

    // With steps rising from 30, a press sets one step to the value under the cursor. Points left
    // of or below the plot change nothing, a point past the right edge clamps to step 28, a point
    // above the top clamps to value 126, and the bottom-left corner gives step 1 value 0. Outside
    // three-point mode the press also copies steps 1 and 28 and the value at index 14 into start,
    // high and middle.
    void mouseOnThePlotArea_data()
    {
        QTest::addColumn<bool>("threePoint");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("step"); // 0: nothing changes
        QTest::addColumn<int>("value");
        QTest::newRow("left of the plot") << false << "left" << 0 << 0;
        QTest::newRow("below the plot") << false << "below" << 0 << 0;
        QTest::newRow("beyond the right edge") << false << "right" << 28 << 63;
        QTest::newRow("above the top edge") << false << "top" << 14 << 126;
        QTest::newRow("bottom left corner") << false << "corner" << 1 << 0;
        QTest::newRow("three-point mode keeps the fields") << true << "top" << 14 << 126;
    }
    void mouseOnThePlotArea()
    {
        QFETCH(bool, threePoint);
        QFETCH(QString, where);
        QFETCH(int, step);
        QFETCH(int, value);
        PageBench bench;
        // Waits for the window to be shown before reading the plot geometry; the check after the
        // read confirms the area is big enough for the offsets used.
        QVERIFY(QTest::qWaitForWindowExposed(&bench.page));
        bench.page.setSpeedValues(risingSteps(30));
        bench.setThreePointMode(threePoint);
        const QRectF plot = bench.chart()->plotAreaInView();
        QVERIFY(plot.width() > 100 && plot.height() > 100);

        // x of step 14 and y of value 63, both inside the plot area.
        const int step14X = qRound(plot.left() + 13 * plot.width() / 27);
        // The plot spreads steps 1..28 across its width in 27 gaps and values 0..126 up its
        // height, so value 63 sits half way up.
        const int value63Y = qRound(plot.bottom() - 63 * plot.height() / 126);
        // Each outside point is one to three pixels past an edge, rounded outward with qFloor or
        // qCeil so rounding cannot pull it back inside. The corner is rounded inward so it stays
        // on the plot.
        const QHash<QString, QPoint> positions{
            {"left", QPoint(qFloor(plot.left()) - 1, value63Y)},
            {"below", QPoint(step14X, qCeil(plot.bottom()) + 1)},
            {"right", QPoint(qCeil(plot.right()) + 3, value63Y)},
            {"top", QPoint(step14X, qFloor(plot.top()) - 3)},
            {"corner", QPoint(qCeil(plot.left()), qFloor(plot.bottom()))},
        };
        bench.mouseOnChart(QEvent::MouseButtonPress, positions.value(where));

        QStringList expected = risingSteps(30);
        // Step counts from 1, so its text goes at index step - 1.
        if (step > 0)
            expected[step - 1] = QString::number(value);
        QCOMPARE(bench.page.steps().values(), expected);
        QCOMPARE(bench.plottedValues(), numbers(expected));
        // In three-point mode the press edits the grid but leaves the fields at their defaults.
        const bool copied = step > 0 && !threePoint;
        QCOMPARE(bench.field("startField")->text(), copied ? expected.at(0) : "2");
        QCOMPARE(bench.field("highField")->text(), copied ? expected.at(27) : "120");
        QCOMPARE(bench.field("middleField")->text(), copied ? expected.at(14) : "61");
    }

    // A left-button drag must write every step it passes. The three-point entries made afterwards
    // must then replace the drawn curve entirely.
    void dragDrawsTheCurveThenThreePointModeReshapesIt()
    {
        PageBench bench;
        QVERIFY(QTest::qWaitForWindowExposed(&bench.page));
        const QRectF plot = bench.chart()->plotAreaInView();
        // Draw a rising line from step 1 at value 10 to step 28 at value 110.
        auto at = [&plot](int step, int value) {
            // This inverts the chart mapping: step 1 sits on the left edge, step 28 on the right,
            // and value 126 at the top. toPoint rounds to whole pixels.
            return QPointF(plot.left() + (step - 1) * plot.width() / 27.0,
                           plot.bottom() - value * plot.height() / 126.0)
                .toPoint();
        };
        bench.mouseOnChart(QEvent::MouseButtonPress, at(1, 10));
        for (int step = 2; step <= kSpeedSteps; ++step)
            bench.mouseOnChart(QEvent::MouseMove, at(step, 10 + (step - 1) * 100 / 27));
        const QStringList drawn = bench.page.steps().values();
        for (int step = 1; step <= kSpeedSteps; ++step)
            QVERIFY(qAbs(drawn.at(step - 1).toInt() - (10 + (step - 1) * 100 / 27)) <= 1);
        // A drag outside three-point mode copies the first and last steps into start and high.
        QCOMPARE(bench.field("startField")->text(), drawn.at(0));
        QCOMPARE(bench.field("highField")->text(), drawn.at(27));
        saveScreenshot(bench.page, QStringLiteral("speedcurve-dragged.png"));

        bench.setThreePointMode(true);
        // Each field is entered in turn, so the final grid is the curve for 2, 90 and 120,
        // whatever the earlier entries produced.
        bench.typeAndEnter("startField", QStringLiteral("2"));
        bench.typeAndEnter("highField", QStringLiteral("120"));
        bench.typeAndEnter("middleField", QStringLiteral("90"));
        QCOMPARE(bench.page.steps().values(), texts(threePointCurve({2, 90, 120})));
        saveScreenshot(bench.page, QStringLiteral("speedcurve-threepoint.png"));
    }

    // With first CV 67 the steps go to CVs 67..94 and the range is emitted once. A curve that does
    // not rise, or a range past the table's last row, prompts and writes nothing. In three-point
    // mode the button writes start, high and middle into CVs 2, 5 and 6 instead and emits no
    // range.
    void writeToCvTable_data()
    {
        QTest::addColumn<bool>("threePoint");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("firstPos");
        QTest::addColumn<QList<int>>("range"); // empty: no range signal
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("default CVs 67..94")
            << false << risingSteps(4) << "67" << QList<int>{67, 94} << QStringList();
        QTest::newRow("flat curve") << false << QStringList(kSpeedSteps, "33") << "100"
                                    << QList<int>{100, 127} << QStringList();
        // Step 4 is 7, so setting step 5 to 1 breaks the rise at step 5.
        QStringList drop = risingSteps(4);
        drop[4] = QStringLiteral("1");
        QTest::newRow("drop at step 5") << false << drop << "67" << QList<int>{}
                                        << QStringList{"Speed Curve monotony error at step:5"};
        // Starting at 1000, the range would end at 1027; the message names the CVs the default
        // table lacks.
        QTest::newRow("past the last row")
            << false << risingSteps(4) << "1000" << QList<int>{}
            << QStringList{"The CV table has no row for CV 1025-1027"};
        QTest::newRow("three points")
            << true << risingSteps(4) << "67" << QList<int>{} << QStringList();
    }
    void writeToCvTable()
    {
        QFETCH(bool, threePoint);
        QFETCH(QStringList, steps);
        QFETCH(QString, firstPos);
        QFETCH(QList<int>, range);
        QFETCH(QStringList, messages);
        PageBench bench;
        bench.page.setSpeedValues(steps);
        bench.setThreePointMode(threePoint);
        bench.field("firstPosField")->setText(firstPos);
        QSignalSpy written(&bench.page, &SpeedCurvePage::cvRangeWritten);
        // Rows are indexed from 0, so CV n is row n - 1, and step k goes to CV first + k - 1.
        const QList<CvRow> before = bench.table.rows();

        bench.button("writeToCvTableButton")->click();

        QCOMPARE(bench.prompts.messages, messages);
        QCOMPARE(written.size(), range.isEmpty() ? 0 : 1);
        QList<CvRow> after = before;
        if (!range.isEmpty()) {
            QCOMPARE(written.first(), (QVariantList{range.at(0), range.at(1)}));
            for (int cv = range.at(0); cv <= range.at(1); ++cv)
                after[cv - 1].value = steps.at(cv - range.at(0));
        }
        // Rows 1, 4 and 5 are CVs 2, 5 and 6, which receive the default start 2, high 120 and
        // middle 61.
        if (threePoint) {
            after[1].value = QStringLiteral("2");
            after[4].value = QStringLiteral("120");
            after[5].value = QStringLiteral("61");
        }
        QCOMPARE(bench.table.rows(), after);
    }

    void readFromCvTableFillsTheGrid()
    {
        PageBench bench;
        bench.setThreePointMode(true); // reading ignores the mode
        bench.field("firstPosField")->setText(QStringLiteral("10"));
        // CVs 10 to 37 get 11 to 38, so a read starting at CV 10 should equal risingSteps(11).
        for (int cv = 10; cv < 38; ++cv)
            bench.table.setValue(cv, QString::number(cv + 1));
        bench.button("readFromCvTableButton")->click();
        QCOMPARE(bench.page.steps().values(), risingSteps(11));
        QCOMPARE(bench.plottedValues(), numbers(risingSteps(11)));

        // A start of 1000 needs CVs beyond the table, so the read prompts and the grid keeps its
        // previous values.
        bench.field("firstPosField")->setText(QStringLiteral("1000"));
        bench.button("readFromCvTableButton")->click();
        QCOMPARE(bench.prompts.messages, QStringList{"The CV table has no row for CV 1025-1027"});
        QCOMPARE(bench.page.steps().values(), risingSteps(11));
    }
};

// QTEST_MAIN provides a widget application, which the page and its chart need.
QTEST_MAIN(SpeedCurvePageTest)
#include "tst_speedcurvepage.moc"
