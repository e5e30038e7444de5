#pragma once

#include "CurveCvTransfer.h"
#include "SpeedStepModel.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class CvTable;
class NumericEdit;
class QCheckBox;
class QTableView;
class SpeedChartView;
class UpDownControl;
class UserPrompts;
struct ThreePoints;

// The "Speed Curve" page: the step grid, its chart, and the panel that shapes a three-point
// curve and moves the curve to and from the CV table.
class SpeedCurvePage : public QWidget
{
    Q_OBJECT

public:
    SpeedCurvePage(CvTable &table, UserPrompts &prompts, QWidget *parent = nullptr);

    // The start-up values of the 28 steps.
    void setSpeedValues(const QStringList &values28);
    // Where "Reset List" takes its 28 values from.
    void setResetValuesSource(std::function<QStringList()> source);

    const SpeedStepModel &steps() const { return m_steps; }

signals:
    // The speed table went into these CVs, ready for a range or burst write.
    void cvRangeWritten(int firstCv, int lastCv);

private:
    QWidget *createTopPanel();
    QTableView *createStepGrid();
    void connectPanel();

    void resetList();
    void writeToCvTable();
    void readFromCvTable();
    void startEntered();
    void highEntered();
    void middleStepping();
    void middleStepped(int position);
    void stepPicked(int step, int value);

    // The field's integer, or nullopt after telling the user it is not one.
    std::optional<int> fieldInteger(const NumericEdit &field);
    // "Start" then "High", each reported when it is not a whole number; none when either fails.
    std::optional<std::pair<int, int>> startAndHigh();
    bool threePointMode() const;
    void recomputeThreePointCurve();
    void applyThreePoints(const ThreePoints &points);

    CurveCvTransfer m_transfer;
    UserPrompts &m_prompts;
    SpeedStepModel m_steps;
    std::function<QStringList()> m_resetValuesSource;

    NumericEdit *m_firstPosField;
    QCheckBox *m_threePointBox;
    NumericEdit *m_startField;
    NumericEdit *m_highField;
    NumericEdit *m_middleField;
    UpDownControl *m_middleUpDown;
    SpeedChartView *m_chart;
};
