/*
 * Builds the accessory decoder page and wires it to an AccessoryControl, which holds the selected
 * group and its output bits and does the coil switching. RED / GREEN switch a coil of the typed
 * address, and the eight group buttons switch a coil of one of the selected group's four pairs;
 * each of these buttons is registered with the page's BusyGate. The group is chosen by typing a
 * group number, by typing an address or by the arrows, and the control reports each selection back
 * through selectedGroupChanged, which updates the group field and lamps. Turning track power on
 * resets the control's outputs.
 */
#include "AccessoryPage.h"

#include "AccessoryControl.h"
#include "BusyGate.h"
#include "CoilLamp.h"
#include "LogPanel.h"
#include "NamedButton.h"
#include "NumericEdit.h"
#include "PageLog.h"
#include "PowerRow.h"
#include "ReadableColour.h"
#include "TabChain.h"
#include "TrackPower.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Auto-repeat makes a held arrow keep emitting clicked, so holding it walks through the groups one
// per repeat. The name is both the object and the accessible name, since the button shows only an
// arrow.
QToolButton *makeArrow(Qt::ArrowType arrow, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setObjectName(name);
    button->setAccessibleName(name);
    return button;
}

} // namespace

// The control and busy gate are made in the initializer because the panels register buttons with
// the gate and read the control's initial group. bindControl needs both fields built, and the
// closing paintLamps needs every lamp stored, so those two run last, and the lamps show the
// control's state from the start.
AccessoryPage::AccessoryPage(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                             UserPrompts &prompts, PageLog &log, QWidget *parent)
    : QWidget(parent), m_power(power), m_log(log), m_prompts(prompts),
      m_control(new AccessoryControl(link, status, this)), m_busyGate(new BusyGate(link, this))
{
    setObjectName(QStringLiteral("accessoryPage"));
    setAccessibleName(QStringLiteral("Accessory Decoder"));

    auto *powerRow = new PowerRow(m_power, *m_busyGate, this);
    connect(powerRow, &PowerRow::closeRequested, this, &AccessoryPage::closeRequested);

    QWidget *addressPanel = buildAddressPanel(prompts);
    QWidget *groupPanel = buildGroupPanel(prompts);
    auto *decoder = new QHBoxLayout;
    decoder->addWidget(addressPanel);
    decoder->addWidget(groupPanel);
    decoder->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(powerRow);
    layout->addLayout(decoder);
    auto *logPanel = new LogPanel(m_log, this);
    layout->addWidget(logPanel, 1);
    setTabChain({powerRow, addressPanel, groupPanel, logPanel});

    bindControl();
    paintLamps();
}

AccessoryPage::~AccessoryPage()
{
    // A focused address field reports being left while the page's children are torn down, when
    // its handler would reach a control that is already gone.
    disconnect(m_addressEdit, nullptr, this, nullptr);
}

// Used for every button that starts an exchange (RED, GREEN, R1 to G4); the arrows and fields are
// made elsewhere and are not registered.
QPushButton *AccessoryPage::addExchangeButton(const QString &caption, const QString &objectName,
                                              QWidget *parent)
{
    QPushButton *button = makeNamedButton(caption, objectName, parent);
    m_busyGate->add(button);
    return button;
}

QWidget *AccessoryPage::buildAddressPanel(UserPrompts &prompts)
{
    auto *panel = new QGroupBox(QStringLiteral("Accessory"), this);
    m_addressEdit = new NumericEdit(prompts, QStringLiteral("5"), panel);
    m_addressEdit->setObjectName(QStringLiteral("addressEdit"));
    m_addressEdit->setAccessibleName(QStringLiteral("Address (1-2048)"));
    m_addressEdit->setMaximumWidth(100);
    auto *label = new QLabel(QStringLiteral("Address (1-2048)"), panel);
    label->setBuddy(m_addressEdit);

    auto *red = addExchangeButton(QStringLiteral("RED"), QStringLiteral("redButton"), panel);
    auto *green = addExchangeButton(QStringLiteral("GREEN"), QStringLiteral("greenButton"), panel);
    QFont bold = red->font();
    bold.setBold(true);
    red->setFont(bold);
    green->setFont(bold);
    ReadableColour::setTextColour(red, QPalette::ButtonText, QPalette::Button, QColor(200, 0, 0));
    ReadableColour::setTextColour(green, QPalette::ButtonText, QPalette::Button, QColor(0, 140, 0));
    // address() gives 0 for a field without a number; no range check is made on this side, and the
    // value goes to switchCoil as it is.
    connect(red, &QPushButton::clicked, this,
            [this] { m_control->switchCoil(address(), Coil::Red); });
    connect(green, &QPushButton::clicked, this,
            [this] { m_control->switchCoil(address(), Coil::Green); });

    auto *layout = new QGridLayout(panel);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_addressEdit, 0, 1);
    layout->addWidget(red, 1, 0);
    layout->addWidget(green, 1, 1);
    return panel;
}

QWidget *AccessoryPage::buildGroupPanel(UserPrompts &prompts)
{
    auto *panel = new QGroupBox(QStringLiteral("Group"), this);
    m_groupEdit = new NumericEdit(prompts, QString::number(AccessoryControl::kInitialGroup), panel);
    m_groupEdit->setObjectName(QStringLiteral("groupEdit"));
    m_groupEdit->setAccessibleName(QStringLiteral("Group Address"));
    m_groupEdit->setMaximumWidth(80);
    auto *label = new QLabel(QStringLiteral("Group Address"), panel);
    label->setBuddy(m_groupEdit);
    auto *up = makeArrow(Qt::UpArrow, QStringLiteral("Next group"), panel);
    auto *down = makeArrow(Qt::DownArrow, QStringLiteral("Previous group"), panel);
    // The arrows pass one more or one less than the current group with no bounds check here; the
    // group field follows through selectedGroupChanged, not by being set here.
    connect(up, &QToolButton::clicked, this,
            [this] { m_control->selectGroup(m_control->selectedGroup() + 1); });
    connect(down, &QToolButton::clicked, this,
            [this] { m_control->selectGroup(m_control->selectedGroup() - 1); });

    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(label);
    groupRow->addWidget(m_groupEdit);
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    groupRow->addLayout(arrows);
    groupRow->addStretch();

    auto *coils = new QGridLayout;
    // Even indices are red and odd ones green, and each pair of indices is one address of the
    // group. For index 5: pair 3, green, caption "G3", button "G3Button", lamp "shape6", both in
    // column 5.
    for (int index = 0; index < kLampCount; ++index) {
        const int pair = index / 2 + 1;
        const bool green = index % 2 == 1;
        const QString caption = (green ? QStringLiteral("G%1") : QStringLiteral("R%1")).arg(pair);
        auto *button = addExchangeButton(caption, caption + QStringLiteral("Button"), panel);
        button->setMinimumWidth(44);
        const Coil coil = green ? Coil::Green : Coil::Red;
        connect(button, &QPushButton::clicked, this,
                [this, pair, coil] { m_control->switchGroupCoil(pair, coil); });
        auto *lamp = new CoilLamp(green ? QColor(0, 200, 0) : QColor(230, 0, 0),
                                  caption + QStringLiteral(" indicator"), panel);
        lamp->setObjectName(QStringLiteral("shape%1").arg(index + 1));
        coils->addWidget(button, 0, index);
        coils->addWidget(lamp, 1, index, Qt::AlignHCenter);
        // A lamp's index is also its bit in selectedGroupBits, which paintLamps relies on.
        m_lamps.at(index) = lamp;
    }

    auto *layout = new QVBoxLayout(panel);
    layout->addLayout(groupRow);
    layout->addLayout(coils);
    return panel;
}

void AccessoryPage::bindControl()
{
    // The control is the connection's context, so the connection ends with the control; only
    // switching power on resets outputs, and switching it off does nothing here.
    connect(&m_power, &TrackPower::powerChanged, m_control, [this](bool on) {
        if (on)
            m_control->resetOutputs();
    });
    connect(m_control, &AccessoryControl::operated, this,
            [this](const OperateResult &result) { showOperateResult(result, m_log, m_prompts); });
    // Enter and leaving the field both select the group of the typed address, so the group follows
    // the address without a button.
    connect(m_addressEdit, &NumericEdit::enterPressed, this,
            &AccessoryPage::selectGroupOfTypedAddress);
    connect(m_addressEdit, &NumericEdit::editingFinished, this,
            &AccessoryPage::selectGroupOfTypedAddress);
    // Every change to the group text is handled, including the changes that showSelectedGroup and
    // groupTextChanged make themselves.
    connect(m_groupEdit, &NumericEdit::textChanged, this, &AccessoryPage::groupTextChanged);

    connect(m_control, &AccessoryControl::selectedGroupChanged, this,
            &AccessoryPage::showSelectedGroup);
    connect(m_control, &AccessoryControl::outputsChanged, this, &AccessoryPage::paintLamps);
    connect(m_control, &AccessoryControl::addressChosen, this,
            [this](int address) { m_addressEdit->setText(QString::number(address)); });
}

int AccessoryPage::address() const
{
    // value() is empty for a field without a number, which gives 0.
    return m_addressEdit->value().value_or(0);
}

void AccessoryPage::selectGroupOfTypedAddress()
{
    // An address outside 1..2048 selects nothing; "RED" / "GREEN" say why it is refused.
    const std::optional<int> typed = m_addressEdit->value();
    if (typed && AccessoryAddress::isValid(*typed))
        m_control->selectGroup(AccessoryAddress::groupOf(*typed));
}

void AccessoryPage::groupTextChanged(const QString &text)
{
    // An empty or non-numeric field changes nothing, so clearing it while typing keeps the current
    // group. Only the upper bound is checked here.
    bool ok = false;
    const int group = text.toInt(&ok);
    if (!ok)
        return;
    if (group >= AccessoryAddress::kGroupCount) {
        // Typed past the last group: show the last one rather than keep a group that is not there.
        m_groupEdit->setText(QString::number(AccessoryAddress::kGroupCount - 1));
        return;
    }
    m_control->selectGroup(group);
    // The lamps are repainted here directly, not only when the control signals a change.
    paintLamps();
}

void AccessoryPage::showSelectedGroup(int group)
{
    const QString text = QString::number(group);
    // Equal text is not set again, so a selection that came from the field does not rewrite it,
    // move the cursor or start another textChanged round.
    if (m_groupEdit->text() != text)
        m_groupEdit->setText(text);
    paintLamps();
}

void AccessoryPage::paintLamps()
{
    // Bit index lights lamp index. For example, bits 0b00000110 light G1 (index 1) and R2 (index
    // 2) and leave the other six white.
    const quint8 bits = m_control->selectedGroupBits();
    for (int index = 0; index < kLampCount; ++index)
        m_lamps.at(index)->setLit(bits & (1u << index));
}
