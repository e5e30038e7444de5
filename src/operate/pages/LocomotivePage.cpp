/*
 * Builds the multi-function decoder page and binds it to a LocomotiveControl, which keeps the
 * address text, speed-step mode, speed, direction and functions; the page passes user input to it
 * and redraws from its signals. Speed runs in a loop: the slider's valueChanged writes the speed
 * field and the control, and the control's speedChanged sets the slider. Power coming on disables
 * the speed-step choice and unchecks every function box, and power going off enables the choice
 * again. GO, STOP, E-STOP and the function boxes are registered with the BusyGate, while the
 * keyboard entry points check isLinkBusy themselves.
 */
#include "LocomotivePage.h"

#include "BusyGate.h"
#include "DirectionIcons.h"
#include "LocomotiveControl.h"
#include "LogPanel.h"
#include "NamedButton.h"
#include "NumericEdit.h"
#include "PageLog.h"
#include "PowerRow.h"
#include "ProgrammerLink.h"
#include "ReadableColour.h"
#include "SpeedEncoding.h"
#include "TabChain.h"
#include "TrackPower.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// F0 to F12 go in the basic group, and F13 to F28 go in the extended one.
constexpr int kLastBasicFunction = 12;
constexpr int kBasicColumns = 3;
constexpr int kExtendedColumns = 4;
// Addresses above this show the warning that only one address byte is sent.
constexpr int kLongAddressThreshold = 255;

QString functionCaption(int function)
{
    return function == 0 ? QStringLiteral("F0 Front/Rear") : QStringLiteral("F%1").arg(function);
}

} // namespace

// The control and gate come first because the panels read their starting values from the control
// and register controls with the gate; bindControl runs last, once every widget it connects
// exists.
LocomotivePage::LocomotivePage(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                               UserPrompts &prompts, PageLog &log, QWidget *parent)
    : QWidget(parent), m_link(link), m_power(power), m_log(log), m_prompts(prompts),
      m_control(new LocomotiveControl(link, status, power, this)),
      m_busyGate(new BusyGate(link, this))
{
    setObjectName(QStringLiteral("locomotivePage"));
    setAccessibleName(QStringLiteral("Multi-function Decoder"));

    auto *powerRow = new PowerRow(m_power, *m_busyGate, this);
    connect(powerRow, &PowerRow::closeRequested, this, &LocomotivePage::closeRequested);

    QWidget *drivePanel = buildDrivePanel(prompts);
    QWidget *functionPanel = buildFunctionPanel();
    auto *drive = new QHBoxLayout;
    drive->addWidget(drivePanel, 1);
    drive->addWidget(functionPanel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(powerRow);
    layout->addLayout(drive);
    auto *logPanel = new LogPanel(m_log, this);
    layout->addWidget(logPanel, 1);
    setTabChain({powerRow, drivePanel, functionPanel, logPanel});

    bindControl();
}

// Makes one radio button for each entry in kSpeedStepModes, checked where its steps match the
// control's, so none is checked if the control holds another count. The button group keeps at most
// one checked.
QGroupBox *LocomotivePage::buildSpeedStepChoice()
{
    auto *box = new QGroupBox(QStringLiteral("Speed Steps"), this);
    box->setObjectName(QStringLiteral("speedStepChoice"));
    box->setAccessibleName(box->title());
    auto *layout = new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (const SpeedStepMode &mode : kSpeedStepModes) {
        const QString caption = QString::fromLatin1(mode.caption);
        auto *option = new QRadioButton(caption, box);
        option->setObjectName(QStringLiteral("speedSteps") + caption);
        option->setAccessibleName(caption);
        // The button is checked before its handler is connected, so the initial state does not
        // call setSpeedSteps.
        option->setChecked(mode.steps == m_control->speedSteps());
        group->addButton(option);
        layout->addWidget(option);
        const int steps = mode.steps;
        // Switching options toggles two buttons; only the one turning on calls setSpeedSteps, so
        // each choice sets the mode once.
        connect(option, &QRadioButton::toggled, this, [this, steps](bool checked) {
            if (checked)
                m_control->setSpeedSteps(steps);
        });
    }
    layout->addStretch();
    return box;
}

QWidget *LocomotivePage::buildDrivePanel(UserPrompts &prompts)
{
    auto *panel = new QWidget(this);

    m_addressEdit = new NumericEdit(prompts, m_control->addressText(), panel);
    m_addressEdit->setObjectName(QStringLiteral("addressEdit"));
    m_addressEdit->setAccessibleName(QStringLiteral("Address"));
    m_addressEdit->setMaximumWidth(100);
    m_addressWarning = new QLabel(panel);
    m_addressWarning->setObjectName(QStringLiteral("addressWarning"));
    ReadableColour::setTextColour(m_addressWarning, QPalette::WindowText, QPalette::Window,
                                  QColor(200, 0, 0));
    m_addressWarning->hide();

    m_speedStepChoice = buildSpeedStepChoice();

    m_speedSlider = new QSlider(Qt::Horizontal, panel);
    m_speedSlider->setObjectName(QStringLiteral("speedSlider"));
    m_speedSlider->setAccessibleName(QStringLiteral("Speed slider"));
    // An arrow key moves the slider 3 steps.
    m_speedSlider->setSingleStep(kSliderLineSize);
    m_speedSlider->setTickPosition(QSlider::TicksBelow);
    // The page filters the slider's events so the slide timer starts and stops with its focus.
    m_speedSlider->installEventFilter(this);
    m_maxLabel = new QLabel(panel);
    m_maxLabel->setObjectName(QStringLiteral("maxSpeedLabel"));
    // Needs both the slider and the maximum label, so it runs only after both exist.
    showSpeedSteps(m_control->speedSteps());

    m_speedEdit = new NumericEdit(prompts, QString::number(m_control->speed()), panel);
    m_speedEdit->setObjectName(QStringLiteral("speedEdit"));
    m_speedEdit->setAccessibleName(QStringLiteral("Speed"));
    m_speedEdit->setMaximumWidth(100);
    m_speedEdit->setAutoFillBackground(true);
    // The field starts red; goStarted later turns it green when the slider is above zero.
    colourSpeedField(false);

    m_slideSpeedBox = new QCheckBox(QStringLiteral("Slide Speed"), panel);
    m_slideSpeedBox->setObjectName(QStringLiteral("slideSpeedBox"));
    m_slideSpeedBox->setAccessibleName(m_slideSpeedBox->text());

    // Made without text: showDirection gives it its caption and icon now and on each
    // directionChanged.
    m_directionButton = makeNamedButton(QString(), QStringLiteral("directionButton"), panel);
    m_directionButton->setIconSize(QSize(24, 24));
    showDirection(m_control->isDirectionReverse());

    auto *go = makeNamedButton(QStringLiteral("GO"), QStringLiteral("goButton"), panel);
    auto *stop = makeNamedButton(QStringLiteral("STOP"), QStringLiteral("stopButton"), panel);
    auto *emergency =
        makeNamedButton(QStringLiteral("E-STOP"), QStringLiteral("emergencyButton"), panel);
    auto *cancel = makeNamedButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), panel);
    QFont bold = emergency->font();
    bold.setBold(true);
    emergency->setFont(bold);
    ReadableColour::setTextColour(emergency, QPalette::ButtonText, QPalette::Button,
                                  QColor(200, 0, 0));
    // GO first applies the typed speed, so go() runs with the field's number and not only the
    // slider's.
    connect(go, &QPushButton::clicked, this, [this] {
        applySpeedField();
        m_control->go();
    });
    connect(stop, &QPushButton::clicked, m_control, &LocomotiveControl::stopLoco);
    connect(emergency, &QPushButton::clicked, m_control, &LocomotiveControl::emergencyStop);
    connect(cancel, &QPushButton::clicked, this, [this] { m_link.requestCancel(); });
    // Direction and Cancel are left out of the gate, so Cancel stays usable while an exchange owns
    // the link.
    for (QWidget *control : {go, stop, emergency})
        m_busyGate->add(control);

    auto *addressLabel = new QLabel(QStringLiteral("Address"), panel);
    addressLabel->setBuddy(m_addressEdit);
    auto *speedLabel = new QLabel(QStringLiteral("Speed"), panel);
    speedLabel->setBuddy(m_speedEdit);
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(m_addressEdit);
    addressRow->addWidget(m_addressWarning, 1);
    auto *speedRow = new QHBoxLayout;
    speedRow->addWidget(m_speedEdit);
    speedRow->addWidget(m_slideSpeedBox);
    speedRow->addStretch();
    auto *fields = new QFormLayout;
    fields->addRow(addressLabel, addressRow);
    fields->addRow(speedLabel, speedRow);

    auto *sliderRow = new QHBoxLayout;
    sliderRow->addWidget(m_speedSlider, 1);
    sliderRow->addWidget(m_maxLabel);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_directionButton);
    buttons->addWidget(go);
    buttons->addWidget(stop);
    buttons->addWidget(emergency);
    buttons->addWidget(cancel);

    setTabChain({m_addressEdit, m_speedEdit, m_slideSpeedBox, m_speedStepChoice, m_speedSlider,
                 m_directionButton, go, stop, emergency, cancel});

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    layout->addWidget(m_speedStepChoice);
    layout->addLayout(sliderRow);
    layout->addLayout(buttons);
    layout->addStretch();
    return panel;
}

QWidget *LocomotivePage::buildFunctionPanel()
{
    auto *panel = new QWidget(this);
    auto *basic = new QGroupBox(QStringLiteral("Basic Functions"), panel);
    auto *extended = new QGroupBox(QStringLiteral("Extended Functions"), panel);
    basic->setAccessibleName(basic->title());
    extended->setAccessibleName(extended->title());
    auto *basicGrid = new QGridLayout(basic);
    auto *extendedGrid = new QGridLayout(extended);

    // Grid placement, worked: F0 is row 0 spanning three columns, F7 is row 3, column 0, and F12
    // is row 4, column 2. In the extended group, F13 is row 0, column 0 and F28 is row 3, column
    // 3.
    for (int function = 0; function < kFunctionCount; ++function) {
        const bool isBasic = function <= kLastBasicFunction;
        auto *box = new QCheckBox(functionCaption(function), isBasic ? basic : extended);
        box->setObjectName(QStringLiteral("functionBox%1").arg(function));
        box->setAccessibleName(box->text());
        if (isBasic) {
            // F0 gets a row of its own; F1-F12 follow in rows of three.
            const int row = function == 0 ? 0 : (function - 1) / kBasicColumns + 1;
            const int column = function == 0 ? 0 : (function - 1) % kBasicColumns;
            basicGrid->addWidget(box, row, column, 1, function == 0 ? kBasicColumns : 1);
        } else {
            const int index = function - kLastBasicFunction - 1;
            extendedGrid->addWidget(box, index / kExtendedColumns, index % kExtendedColumns);
        }
        // The handler runs for user clicks and also for toggles made in code, such as
        // toggleFunction and uncheckAllFunctions, so all of them reach functionBoxToggled.
        connect(box, &QCheckBox::toggled, this,
                [this, function](bool on) { m_control->functionBoxToggled(function, on); });
        m_busyGate->add(box);
        m_functionBoxes.at(function) = box;
    }

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(basic);
    layout->addWidget(extended);
    layout->addStretch();
    return panel;
}

void LocomotivePage::bindControl()
{
    // Every track-power change is logged here, whichever page or operation made it.
    connect(&m_power, &TrackPower::lineReported, this,
            [this](const QString &line) { m_log.addLine(line); });
    connect(&m_power, &TrackPower::powerChanged, this, [this](bool on) {
        // The speed-step mode may only change while power is off.
        m_speedStepChoice->setEnabled(!on);
        // Power coming on unchecks all functions; power going off leaves them as they are.
        if (on)
            uncheckAllFunctions();
    });
    connect(m_control, &LocomotiveControl::operated, this,
            [this](const OperateResult &result) { showOperateResult(result, m_log, m_prompts); });

    // Each edit of the address reaches the control and re-checks the warning at once.
    connect(m_addressEdit, &NumericEdit::textChanged, this, [this](const QString &text) {
        m_control->setAddressText(text);
        showAddressWarning();
    });
    // Typing a speed does nothing until Enter or GO applies it.
    connect(m_speedEdit, &NumericEdit::enterPressed, this, &LocomotivePage::applySpeedField);
    // The loop with speedChanged ends because QSlider::setValue emits valueChanged only when the
    // value changes.
    connect(m_speedSlider, &QSlider::valueChanged, this, [this](int step) {
        m_speedEdit->setText(QString::number(step));
        m_control->setSpeed(step);
    });
    connect(m_slideSpeedBox, &QCheckBox::toggled, m_control, &LocomotiveControl::setSlideSpeed);
    connect(m_directionButton, &QPushButton::clicked, m_control,
            &LocomotiveControl::toggleDirection);

    connect(m_control, &LocomotiveControl::speedStepsChanged, this,
            &LocomotivePage::showSpeedSteps);
    connect(m_control, &LocomotiveControl::speedChanged, m_speedSlider, &QSlider::setValue);
    connect(m_control, &LocomotiveControl::directionChanged, this, &LocomotivePage::showDirection);
    // The field turns green when the slider shows a speed above zero and red at zero.
    connect(m_control, &LocomotiveControl::goStarted, this,
            [this] { colourSpeedField(m_speedSlider->value() != 0); });
}

int LocomotivePage::address() const
{
    return m_addressEdit->value().value_or(0);
}

// toggle() emits toggled, so a key press takes the same path as a click. function must be 0 to 28,
// or at() throws.
void LocomotivePage::toggleFunction(int function)
{
    if (m_link.isLinkBusy())
        return;
    m_functionBoxes.at(function)->toggle();
}

void LocomotivePage::emergencyStop()
{
    if (m_link.isLinkBusy())
        return;
    m_control->emergencyStop();
}

// The base filter's result is returned, so the slider still receives its focus events.
bool LocomotivePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_speedSlider) {
        if (event->type() == QEvent::FocusIn)
            m_control->startSlideTimer();
        else if (event->type() == QEvent::FocusOut)
            m_control->stopSlideTimer();
    }
    return QWidget::eventFilter(watched, event);
}

// Enter in the speed field, and GO: the field's number, kept within the mode's steps, moves the
// slider; a field that holds no number shows the slider's speed again.
void LocomotivePage::applySpeedField()
{
    if (const std::optional<int> typed = m_speedEdit->value())
        m_control->setSpeed(*typed);
    // The field is rewritten from the control's speed, so it shows the value the control kept and
    // not the raw text.
    m_speedEdit->setText(QString::number(m_control->speed()));
}

void LocomotivePage::showSpeedSteps(int steps)
{
    m_speedSlider->setMaximum(steps);
    // The 126-step mode ticks every 6 steps, which gives 21 intervals; 28 and 14 steps tick at
    // every step. Counts not in the table get the 128-step mode's spacing.
    m_speedSlider->setTickInterval(speedStepMode(steps).tickFrequency);
    m_maxLabel->setText(QString::number(steps));
    m_maxLabel->setAccessibleName(m_maxLabel->text());
}

void LocomotivePage::showDirection(bool reverse)
{
    const QString caption = reverse ? QStringLiteral("Reverse") : QStringLiteral("Forward");
    m_directionButton->setText(caption);
    m_directionButton->setAccessibleName(caption);
    m_directionButton->setIcon(reverse ? DirectionIcons::reverse() : DirectionIcons::forward());
}

void LocomotivePage::colourSpeedField(bool running)
{
    // The field's own colours, like a lamp's: black reads on both, on a light or a dark theme.
    QPalette palette = m_speedEdit->palette();
    // Base is the field's background: green while running and red when stopped.
    palette.setColor(QPalette::Base, running ? QColor(Qt::green) : QColor(Qt::red));
    palette.setColor(QPalette::Text, Qt::black);
    m_speedEdit->setPalette(palette);
}

void LocomotivePage::showAddressWarning()
{
    // Example: 300 shows the warning and names locomotive 44, its low byte (300 minus 256). A
    // non-number gives 0 and hides the warning; the text is set even while it is hidden.
    const int typed = address();
    m_addressWarning->setVisible(typed > kLongAddressThreshold);
    m_addressWarning->setText(
        QStringLiteral("One address byte is sent: this drives locomotive %1").arg(typed & 0xFF));
    m_addressWarning->setAccessibleName(m_addressWarning->text());
}

void LocomotivePage::uncheckAllFunctions()
{
    // Each box that was on runs its handler, which switches the function off while power is on.
    for (QCheckBox *box : m_functionBoxes)
        box->setChecked(false);
    // Runs after the boxes are unchecked, so their handlers have already done their part.
    m_control->resetFunctionGroups();
}
