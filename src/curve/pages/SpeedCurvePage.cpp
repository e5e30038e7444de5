/*
 * Builds the Speed Curve page: a top panel of buttons and fields, a step grid backed by
 * SpeedStepModel, and a SpeedChartView that mirrors the grid. The model holds the 28 step texts;
 * the chart redraws on each of its dataChanged signals. Chart picks and the three-point controls
 * write into the model, and CurveCvTransfer copies the model to and from the CV table. In
 * three-point mode, Enter in Start, High or Middle and each arrow step recompute the whole curve
 * from the three fields. Outside that mode, a pick copies steps 1, 28 and 15 into the Start, High
 * and Middle fields.
 */
#include "SpeedCurvePage.h"

#include "CurveMath.h"
#include "NamedButton.h"
#include "NumericEdit.h"
#include "SpeedChartView.h"
#include "TabChain.h"
#include "ThreePointCurve.h"
#include "UpDownControl.h"
#include "UserPrompts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The Middle arrows' range and start position before any start or high narrows the range.
constexpr int kMiddleMinimum = 10;
constexpr int kMiddleMaximum = 110;
constexpr int kMiddleDefault = 61;
constexpr int kStepColumnWidthPx = 48;

NumericEdit *numberField(UserPrompts &prompts, const QString &text, const QString &objectName,
                         QWidget *parent)
{
    auto *field = new NumericEdit(prompts, text, parent);
    field->setObjectName(objectName);
    field->setMaximumWidth(56);
    return field;
}

void addCaptionedField(QHBoxLayout *layout, const QString &caption, NumericEdit *field)
{
    auto *label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    field->setAccessibleName(caption);
    layout->addWidget(label);
    layout->addWidget(field);
}

} // namespace

// The fields start at first CV 67, start 2, high 120 and middle 61. Members are built in header
// order, so m_transfer and m_steps exist before any widget.
SpeedCurvePage::SpeedCurvePage(CvTable &table, UserPrompts &prompts, QWidget *parent)
    : QWidget(parent), m_transfer(table, prompts), m_prompts(prompts),
      m_firstPosField(
          numberField(prompts, QStringLiteral("67"), QStringLiteral("firstPosField"), this)),
      m_threePointBox(new QCheckBox(QStringLiteral("3 Point Curve"), this)),
      m_startField(numberField(prompts, QStringLiteral("2"), QStringLiteral("startField"), this)),
      m_highField(numberField(prompts, QStringLiteral("120"), QStringLiteral("highField"), this)),
      m_middleField(numberField(prompts, QString::number(kMiddleDefault),
                                QStringLiteral("middleField"), this)),
      m_middleUpDown(new UpDownControl(QStringLiteral("Middle"), kMiddleMinimum, kMiddleMaximum,
                                       kMiddleDefault, this)),
      // Joins the page with its layout, after the controls above it: last in the tab order.
      m_chart(new SpeedChartView)
{
    m_threePointBox->setObjectName(QStringLiteral("threePointBox"));
    m_threePointBox->setAccessibleName(m_threePointBox->text());
    m_middleUpDown->setObjectName(QStringLiteral("middleUpDown"));
    m_chart->setObjectName(QStringLiteral("speedChart"));
    m_chart->setAccessibleName(QStringLiteral("Speed curve chart"));

    QWidget *topPanel = createTopPanel();
    QTableView *grid = createStepGrid();
    auto *body = new QHBoxLayout;
    body->addWidget(grid);
    body->addWidget(m_chart, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(topPanel);
    layout->addLayout(body, 1);
    setTabChain({topPanel, grid, m_chart});

    connectPanel();
    // The chart is filled once here, because the dataChanged link made in connectPanel only
    // catches later changes.
    m_chart->showSteps(m_steps.values());
}

void SpeedCurvePage::setSpeedValues(const QStringList &values28)
{
    m_steps.setValues(values28);
}

void SpeedCurvePage::setResetValuesSource(std::function<QStringList()> source)
{
    m_resetValuesSource = std::move(source);
}

QWidget *SpeedCurvePage::createTopPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *reset =
        makeNamedButton(QStringLiteral("Reset List"), QStringLiteral("resetListButton"), panel);
    auto *write = makeNamedButton(QStringLiteral("Write to CV Table"),
                                  QStringLiteral("writeToCvTableButton"), panel);
    auto *read = makeNamedButton(QStringLiteral("Read from CV Table"),
                                 QStringLiteral("readFromCvTableButton"), panel);
    connect(reset, &QPushButton::clicked, this, &SpeedCurvePage::resetList);
    connect(write, &QPushButton::clicked, this, &SpeedCurvePage::writeToCvTable);
    connect(read, &QPushButton::clicked, this, &SpeedCurvePage::readFromCvTable);
    layout->addWidget(reset);
    layout->addWidget(write);
    layout->addWidget(read);
    addCaptionedField(layout, QStringLiteral("First Pos at CV"), m_firstPosField);
    layout->addSpacing(12);
    layout->addWidget(m_threePointBox);
    addCaptionedField(layout, QStringLiteral("Start"), m_startField);
    addCaptionedField(layout, QStringLiteral("High"), m_highField);
    addCaptionedField(layout, QStringLiteral("Middle"), m_middleField);
    layout->addWidget(m_middleUpDown);
    layout->addStretch(1);
    // The fields were made before the buttons; Tab reads the row from the left.
    setTabChain({reset, write, read, m_firstPosField, m_threePointBox, m_startField, m_highField,
                 m_middleField, m_middleUpDown});
    return panel;
}

QTableView *SpeedCurvePage::createStepGrid()
{
    // leftByTab is applied to the grid as it is created.
    auto *grid = leftByTab(new QTableView(this));
    grid->setObjectName(QStringLiteral("stepGrid"));
    grid->setAccessibleName(QStringLiteral("Speed steps"));
    grid->setModel(&m_steps);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(SpeedStepModel::PositionColumn, kStepColumnWidthPx);
    grid->setColumnWidth(SpeedStepModel::ValueColumn, kStepColumnWidthPx);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The width fits both columns, the frame on each side and a vertical scroll bar, for example 2
    // × 48 plus frames plus the bar's width.
    grid->setFixedWidth(2 * kStepColumnWidthPx + 2 * grid->frameWidth() +
                        grid->verticalScrollBar()->sizeHint().width());
    return grid;
}

void SpeedCurvePage::connectPanel()
{
    // The chart only mirrors the grid, so every change of a step redraws it.
    connect(&m_steps, &SpeedStepModel::dataChanged, this,
            [this] { m_chart->showSteps(m_steps.values()); });
    connect(m_chart, &SpeedChartView::stepPicked, this, &SpeedCurvePage::stepPicked);
    connect(m_startField, &NumericEdit::enterPressed, this, &SpeedCurvePage::startEntered);
    connect(m_highField, &NumericEdit::enterPressed, this, &SpeedCurvePage::highEntered);
    // Enter in Middle recomputes only in three-point mode and keeps the typed middle instead of
    // moving it to halfway.
    connect(m_middleField, &NumericEdit::enterPressed, this, [this] {
        if (threePointMode())
            recomputeThreePointCurve();
    });
    connect(m_middleUpDown, &UpDownControl::changing, this, &SpeedCurvePage::middleStepping);
    connect(m_middleUpDown, &UpDownControl::stepped, this, &SpeedCurvePage::middleStepped);
}

void SpeedCurvePage::resetList()
{
    // With no source set, an empty list is passed to the model.
    m_steps.setValues(m_resetValuesSource ? m_resetValuesSource() : QStringList());
}

void SpeedCurvePage::writeToCvTable()
{
    // In three-point mode only the three fields go to the table, and no range is emitted; the
    // grid's steps are not written.
    if (threePointMode()) {
        m_transfer.writeThreePoints(m_startField->text(), m_highField->text(),
                                    m_middleField->text());
        return;
    }
    if (const std::optional<CvRange> range =
            m_transfer.writeSteps(m_steps.values(), m_firstPosField->text()))
        emit cvRangeWritten(range->first, range->last);
}

void SpeedCurvePage::readFromCvTable()
{
    // A refused read leaves the grid as it was; the user has already been told why.
    if (const std::optional<QStringList> values = m_transfer.readSteps(m_firstPosField->text()))
        m_steps.setValues(*values);
}

void SpeedCurvePage::startEntered()
{
    if (!threePointMode())
        return;
    // A field that is not an integer has already been reported by startAndHigh.
    const auto entered = startAndHigh();
    if (!entered)
        return;
    const auto [start, high] = *entered;
    const ThreePoints points = ::startEntered(start, high);
    // The Start field is rewritten only when clamping changed it, for example a typed 0 becomes 1.
    if (points.start != start)
        m_startField->setText(QString::number(points.start));
    // The Middle arrows can no longer step below the new start; in highEntered they can no longer
    // step above the new high.
    m_middleUpDown->setMinimum(points.start);
    applyThreePoints(points);
}

void SpeedCurvePage::highEntered()
{
    if (!threePointMode())
        return;
    const auto entered = startAndHigh();
    if (!entered)
        return;
    const auto [start, high] = *entered;
    const ThreePoints points = ::highEntered(start, high);
    if (points.high != high)
        m_highField->setText(QString::number(points.high));
    m_middleUpDown->setMaximum(points.high);
    applyThreePoints(points);
}

void SpeedCurvePage::middleStepping()
{
    // The arrows step from what the field shows, which the user may have typed.
    if (const std::optional<int> middle = m_middleField->value())
        m_middleUpDown->setPosition(*middle);
    // Outside three-point mode the arrow range stays as it was.
    if (!threePointMode())
        return;
    // A start or high that does not parse leaves that bound unchanged, and nothing is reported
    // here.
    if (const std::optional<int> start = m_startField->value())
        m_middleUpDown->setMinimum(*start);
    if (const std::optional<int> high = m_highField->value())
        m_middleUpDown->setMaximum(*high);
}

void SpeedCurvePage::middleStepped(int position)
{
    // The field follows the arrows in both modes; the curve is rebuilt only in three-point mode.
    m_middleField->setText(QString::number(position));
    if (threePointMode())
        recomputeThreePointCurve();
}

void SpeedCurvePage::stepPicked(int step, int value)
{
    // The pick always goes into the grid first. In three-point mode the fields are left as typed,
    // so the next recompute overwrites the pick.
    m_steps.setValue(step, QString::number(value));
    if (threePointMode())
        return;
    // Steps 1, 28 and 15 stand for the curve's nodes at indices 0, 27 and 13.5.
    m_startField->setText(m_steps.value(1));
    m_highField->setText(m_steps.value(kSpeedSteps));
    m_middleField->setText(m_steps.value(15));
}

std::optional<int> SpeedCurvePage::fieldInteger(const NumericEdit &field)
{
    // Unlike CurveCvTransfer::integerOrTell, this parses the field's own value and shows its text
    // on failure.
    const std::optional<int> number = field.value();
    if (!number)
        m_prompts.message(notAnIntegerMessage(field.text()));
    return number;
}

std::optional<std::pair<int, int>> SpeedCurvePage::startAndHigh()
{
    // Start is checked first; when it fails, High is not checked, so the user sees one message.
    const std::optional<int> start = fieldInteger(*m_startField);
    if (!start)
        return std::nullopt;
    const std::optional<int> high = fieldInteger(*m_highField);
    if (!high)
        return std::nullopt;
    return std::pair{*start, *high};
}

bool SpeedCurvePage::threePointMode() const
{
    return m_threePointBox->isChecked();
}

void SpeedCurvePage::recomputeThreePointCurve()
{
    const auto entered = startAndHigh();
    if (!entered)
        return;
    const std::optional<int> middle = fieldInteger(*m_middleField);
    if (!middle)
        return;
    // The fields are passed in ThreePoints order: start, middle, high. The middle is used as
    // typed, with no halfway step and no clamping.
    applyThreePoints({entered->first, *middle, entered->second});
}

void SpeedCurvePage::applyThreePoints(const ThreePoints &points)
{
    // The middle field is rewritten so it shows the point the curve was built from, such as the
    // halfway value from startEntered.
    m_middleField->setText(QString::number(points.middle));
    QStringList values;
    for (const int value : threePointCurve(points))
        values << QString::number(value);
    // The chart follows through the model's dataChanged link rather than being redrawn here.
    m_steps.setValues(values);
}
