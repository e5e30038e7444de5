/*
 * Builds and drives the signal panel: numeric fields for the slot and aspect offset, read-only
 * name and total aspects, a wire-colour swatch, a rebuild button and an 8 or 16 output controller
 * choice. It reads and edits signals through the shared SignalLayout; choosing a slot by typing or
 * with the arrows also makes it the layout's current signal, and aspect offset edits go straight
 * to that signal. m_lastShownSignal remembers the slot last displayed, so a bad entry falls back
 * to it and stepping starts from it. Rebuilding and changing the controller are only requested
 * through signals for the owner to carry out.
 */
#include "SignalPanel.h"

#include "AspectCvs.h"
#include "NamedButton.h"
#include "NumericEdit.h"
#include "SignalLayout.h"
#include "UserPrompts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The object name lets the field be looked up; the caption becomes its accessible name.
NumericEdit *numericField(UserPrompts &prompts, const QString &caption, const QString &objectName)
{
    auto *field = new NumericEdit(prompts);
    field->setObjectName(objectName);
    field->setAccessibleName(caption);
    return field;
}

// Arrow buttons show no text, so the caption is given as tooltip and accessible name instead.
QToolButton *arrowButton(Qt::ArrowType arrow, const QString &caption)
{
    auto *button = new QToolButton;
    button->setArrowType(arrow);
    button->setAccessibleName(caption);
    button->setToolTip(caption);
    return button;
}

} // namespace

SignalPanel::SignalPanel(SignalLayout &layout, UserPrompts &prompts, QWidget *parent)
    : QWidget(parent), m_layout(layout), m_prompts(prompts)
{
    auto *box = new QGroupBox(tr("Signal"));
    auto *form = new QFormLayout(box);

    m_signalField = numericField(prompts, tr("Signal"), QStringLiteral("Signal"));
    auto *previous = arrowButton(Qt::DownArrow, tr("Previous signal"));
    auto *next = arrowButton(Qt::UpArrow, tr("Next signal"));
    m_swatch = new QFrame;
    m_swatch->setObjectName(QStringLiteral("WireColour"));
    m_swatch->setAccessibleName(tr("Wire colour"));
    m_swatch->setFixedSize(20, 20);
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setAutoFillBackground(true);
    auto *signalRow = new QHBoxLayout;
    signalRow->addWidget(m_signalField);
    signalRow->addWidget(previous);
    signalRow->addWidget(next);
    signalRow->addWidget(m_swatch);
    form->addRow(tr("Signal"), signalRow);
    // The form label belongs to the whole row layout, so its buddy is pointed at the slot field
    // explicitly.
    qobject_cast<QLabel *>(form->labelForField(signalRow))->setBuddy(m_signalField);

    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("Name"));
    m_nameField->setReadOnly(true);
    form->addRow(tr("Name"), m_nameField);
    m_aspectOffsetField =
        numericField(prompts, tr("Aspect Offset"), QStringLiteral("AspectOffset"));
    form->addRow(tr("Aspect Offset"), m_aspectOffsetField);
    m_totalAspectsField =
        numericField(prompts, tr("Total Aspects"), QStringLiteral("TotalAspects"));
    m_totalAspectsField->setReadOnly(true);
    form->addRow(tr("Total Aspects"), m_totalAspectsField);
    auto *rebuild = makeNamedButton(tr("Rebuild CV"), QStringLiteral("RebuildCV"), this);
    form->addRow(rebuild);

    auto *controllerBox = new QGroupBox(tr("Controller"));
    controllerBox->setObjectName(QStringLiteral("Controller"));
    auto *controllerRow = new QHBoxLayout(controllerBox);
    m_eightOutputs = new QRadioButton(tr("08 Out"));
    m_sixteenOutputs = new QRadioButton(tr("16 Out"));
    // The 8-output choice is the starting state until showControllerType reflects the real
    // controller.
    m_eightOutputs->setChecked(true);
    controllerRow->addWidget(m_eightOutputs);
    controllerRow->addWidget(m_sixteenOutputs);
    form->addRow(controllerBox);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);

    connect(m_signalField, &QLineEdit::textEdited, this, &SignalPanel::signalFieldEdited);
    connect(previous, &QToolButton::clicked, this, [this] { stepSignal(-1); });
    connect(next, &QToolButton::clicked, this, [this] { stepSignal(+1); });
    connect(m_aspectOffsetField, &QLineEdit::textEdited, this, &SignalPanel::aspectOffsetEdited);
    connect(rebuild, &QPushButton::clicked, this, &SignalPanel::rebuildRequested);
    // Only user clicks emit controllerRequested; setChecked in showControllerType does not emit
    // clicked, so it never feeds back a request.
    connect(m_eightOutputs, &QRadioButton::clicked, this, [this] { emit controllerRequested(8); });
    connect(m_sixteenOutputs, &QRadioButton::clicked, this,
            [this] { emit controllerRequested(16); });
    // Starts with empty fields, showing the default slot 1.
    showNoSignal();
}

void SignalPanel::showSignal(int slot)
{
    const Signal *signal = m_layout.signalAt(slot);
    if (!signal)
        return;
    m_lastShownSignal = slot;
    m_signalField->setText(QString::number(slot));
    m_aspectOffsetField->setText(QString::number(signal->aspectOffset()));
    QPalette palette = m_swatch->palette();
    palette.setColor(QPalette::Window, signal->wireColour());
    m_swatch->setPalette(palette);
    m_totalAspectsField->setText(QString::number(signal->totalAspects()));
    m_nameField->setText(signal->itemName());
}

void SignalPanel::showNoSignal()
{
    // The slot number is kept rather than cleared, so the arrows still step from the last shown
    // slot.
    m_signalField->setText(QString::number(m_lastShownSignal));
    m_nameField->clear();
    m_aspectOffsetField->clear();
    m_totalAspectsField->clear();
    QPalette palette = m_swatch->palette();
    // The swatch takes the Base colour to show that there is no wire.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    m_swatch->setPalette(palette);
}

void SignalPanel::showControllerType(int outputs)
{
    (outputs == 16 ? m_sixteenOutputs : m_eightOutputs)->setChecked(true);
}

void SignalPanel::signalFieldEdited(const QString &text)
{
    // Empty text is skipped so clearing the field to type a new number does not reset it.
    if (text.isEmpty())
        return;
    // Text that is not a number is treated as slot 1.
    const int slot = m_signalField->value().value_or(1);
    if (m_layout.signalAt(slot)) {
        m_layout.setCurrentSignal(slot);
        showSignal(slot);
    } else {
        // An empty slot puts back the last shown number: typing 5 with slot 5 empty and slot 3
        // shown restores 3.
        m_signalField->setText(QString::number(m_lastShownSignal));
    }
}

void SignalPanel::stepSignal(int direction)
{
    // Searches outward from the last shown slot toward 1 or the layout's highest slot and stops at
    // the first filled one; with none found nothing changes. Example: with 3 shown and only slots
    // 1 and 6 filled, up gives 6 and down gives 1.
    const int last = direction < 0 ? 1 : m_layout.highestSignal();
    for (int slot = m_lastShownSignal + direction; direction < 0 ? slot >= last : slot <= last;
         slot += direction) {
        if (m_layout.signalAt(slot)) {
            m_layout.setCurrentSignal(slot);
            showSignal(slot);
            return;
        }
    }
}

void SignalPanel::aspectOffsetEdited(const QString &text)
{
    Signal *signal = m_layout.signalAt(m_layout.currentSignal());
    // Edits with no current signal or an empty field are ignored.
    if (!signal || text.isEmpty())
        return;
    const std::optional<int> offset = m_aspectOffsetField->value();
    if (!offset) {
        // Non-integer text gets a message and leaves the offset unchanged.
        m_prompts.message(AspectCvs::notAnIntegerMessage(text));
        return;
    }
    // Only the low 8 bits are kept, so 300 becomes 44 and -1 becomes 255.
    signal->setAspectOffset(quint8(*offset & 0xFF));
}
