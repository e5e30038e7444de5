/*
 * Builds a panel of two CV grids over one bit editor. Picking a row in either grid copies its CV
 * and value into the CV and Val fields and remembers that grid as the one being edited. The eight
 * toggles and Val show one byte, m_editValue; every change goes through Val's textChanged into
 * showBits. "Change" writes Val back into the remembered grid's current row. "Write to CV" reads
 * StartCV and hands the model's table entries to the writer, when one is set.
 */
#include "AspectCvPanel.h"

#include "AspectCvModel.h"

#include "NamedButton.h"
#include "NumericEdit.h"
#include "TabChain.h"
#include "UserPrompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kToggleSize = 20;
// Lamps with colours of their own: the caption is black on both, whatever the theme.
constexpr auto kBitClear = "background-color: white; color: black";
constexpr auto kBitSet = "background-color: red; color: black";

QTableView *makeGrid(const QString &caption, const QString &objectName, CvGridModel &rows)
{
    // Rows are read-only and selected whole; header clicks are enabled so the CV column header can
    // invert the check marks.
    auto *grid = leftByTab(new QTableView);
    grid->setObjectName(objectName);
    grid->setAccessibleName(caption);
    grid->setModel(&rows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->resizeColumnsToContents();
    return grid;
}

} // namespace

AspectCvPanel::AspectCvPanel(AspectCvModel &model, UserPrompts &prompts, QWidget *parent)
    : QWidget(parent), m_model(model), m_prompts(prompts)
{
    m_aspectGrid = makeGrid(tr("Aspect CV's"), QStringLiteral("AspectCVs"), model.aspectGrid());
    m_aspectGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_controllerGrid =
        makeGrid(tr("Controller CV's"), QStringLiteral("ControllerCVs"), model.controllerGrid());
    for (QTableView *grid : {m_aspectGrid, m_controllerGrid}) {
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, grid](const QModelIndex &current) { editRow(grid, current.row()); });
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [grid](int column) {
            // Only the CV column's header inverts the checks; other headers do nothing.
            if (column == CvGridModel::cvColumn())
                rowsOf(grid).invertChecks();
        });
    }
    // New aspect rows leave nothing of the old ones to change.
    connect(&model.aspectGrid(), &QAbstractItemModel::modelReset, this, [this] {
        if (m_editedGrid == m_aspectGrid)
            m_editedGrid = nullptr;
    });

    m_cvField = new QLineEdit;
    m_cvField->setObjectName(QStringLiteral("CV"));
    m_cvField->setReadOnly(true);
    m_valField = new NumericEdit(prompts);
    m_valField->setObjectName(QStringLiteral("Val"));
    auto *bits = new QHBoxLayout;
    bits->setSpacing(1);
    // Toggles are created from bit 7 down so the row reads most significant first, yet each is
    // stored at its own bit index.
    for (int bit = 7; bit >= 0; --bit) {
        auto *toggle = makeNamedButton(QString::number(bit), QStringLiteral("sp%1").arg(bit), this);
        toggle->setFixedSize(kToggleSize, kToggleSize);
        m_bitToggles.at(std::size_t(bit)) = toggle;
        bits->addWidget(toggle);
        connect(toggle, &QPushButton::clicked, this, [this, bit] { flipBit(bit); });
    }
    auto *change = makeNamedButton(tr("Change"), QStringLiteral("Change"), this);
    m_startCv = new NumericEdit(prompts, QString::number(AspectCvs::kDefaultStartCv));
    m_startCv->setObjectName(QStringLiteral("StartCV"));
    auto *write = makeNamedButton(tr("Write to CV"), QStringLiteral("WriteToCV"), this);

    auto *editor = new QGridLayout;
    auto addField = [editor](const QString &caption, QWidget *field, int row, int column) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        field->setAccessibleName(caption);
        editor->addWidget(label, row, column);
        editor->addWidget(field, row, column + 1);
    };
    addField(tr("CV"), m_cvField, 0, 0);
    addField(tr("Val"), m_valField, 0, 2);
    editor->addLayout(bits, 1, 0, 1, 4);
    editor->addWidget(change, 2, 3);
    addField(tr("StartCV"), m_startCv, 3, 0);
    editor->addWidget(write, 3, 3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *aspectLabel = new QLabel(tr("Aspect CV's"));
    aspectLabel->setBuddy(m_aspectGrid);
    auto *controllerLabel = new QLabel(tr("Controller CV's"));
    controllerLabel->setBuddy(m_controllerGrid);
    layout->addWidget(aspectLabel);
    layout->addWidget(m_aspectGrid, 3);
    layout->addWidget(controllerLabel);
    layout->addWidget(m_controllerGrid, 2);
    layout->addLayout(editor);
    // The fields joined the panel with the layout, after everything else.
    m_tabStops = {m_aspectGrid, m_controllerGrid, m_cvField, m_valField};
    // The toggles join the tab chain in the same left-to-right order, bit 7 first.
    for (int bit = 7; bit >= 0; --bit)
        m_tabStops << m_bitToggles.at(std::size_t(bit));
    m_tabStops << change << m_startCv << write;
    setTabChain(m_tabStops);

    // Connected before the call below, which paints every toggle clear while Val is empty.
    connect(m_valField, &QLineEdit::textChanged, this, &AspectCvPanel::showBits);
    connect(change, &QPushButton::clicked, this, &AspectCvPanel::applyChange);
    connect(write, &QPushButton::clicked, this, &AspectCvPanel::writeToCv);
    showBits();
}

CvGridModel &AspectCvPanel::rowsOf(const QTableView *grid)
{
    // The static_cast relies on every grid having the CvGridModel given to makeGrid.
    return *static_cast<CvGridModel *>(grid->model());
}

std::optional<int> AspectCvPanel::readStartCv(int current) const
{
    // Empty text keeps `current`, a number replaces it, anything else brings the conversion
    // message and no value.
    const QString text = m_startCv->text();
    if (text.isEmpty())
        return current;
    if (const std::optional<int> value = m_startCv->value())
        return value;
    m_prompts.message(AspectCvs::notAnIntegerMessage(text));
    return std::nullopt;
}

void AspectCvPanel::writeToCv()
{
    const std::optional<int> startCv = readStartCv(AspectCvs::kDefaultStartCv);
    // A bad StartCV stops the write after its message; with no writer the button does nothing.
    if (!startCv || !m_writer)
        return;
    AspectCvs::writeToCvTable(m_model.cvTableEntries(*startCv), *m_writer);
}

void AspectCvPanel::editRow(QTableView *grid, int row)
{
    // A negative row arrives when the current index is cleared; the fields keep their last values.
    if (row < 0)
        return;
    m_editedGrid = grid;
    const CvGridRow &shown = rowsOf(grid).row(row);
    m_cvField->setText(QString::number(shown.cv));
    m_valField->setText(QString::number(shown.value));
}

void AspectCvPanel::showBits()
{
    // All toggles are cleared first, so only set bits end up red.
    for (QPushButton *toggle : m_bitToggles)
        toggle->setStyleSheet(QLatin1String(kBitClear));
    const QString text = m_valField->text();
    if (text.isEmpty())
        return;
    // The value is cut to one byte: "300" becomes 300 & 0xFF = 44, and text that is no number
    // becomes 0.
    m_editValue = quint8(text.toInt() & 0xFF);
    const QString normalised = QString::number(m_editValue);
    if (text != normalised) {
        // Re-entered through textChanged, which paints the toggles.
        m_valField->setText(normalised);
        return;
    }
    // Bit 0 is the least significant: a value of 5 lights toggles 0 and 2.
    for (int bit = 0; bit < 8; ++bit) {
        if (m_editValue & (1 << bit))
            m_bitToggles.at(std::size_t(bit))->setStyleSheet(QLatin1String(kBitSet));
    }
}

void AspectCvPanel::flipBit(int bit)
{
    // XOR flips one bit, e.g. 5 with bit 1 flipped becomes 7; setText then repaints the toggles
    // through showBits.
    m_editValue ^= quint8(1 << bit);
    m_valField->setText(QString::number(m_editValue));
}

// Does nothing until a row was picked, and again after the aspect rows are reset. With no current
// row the first row takes the value.
void AspectCvPanel::applyChange()
{
    QTableView *grid = m_editedGrid;
    if (!grid)
        return;
    CvGridModel &rows = rowsOf(grid);
    if (rows.rowCount() == 0)
        return;
    const int row = grid->currentIndex().row() < 0 ? 0 : grid->currentIndex().row();
    // Val was already cut to 0..255 by showBits.
    rows.setValue(row, m_valField->text().toInt());
    // Only controller rows count as a project change; aspect rows come from rebuilding.
    if (grid == m_controllerGrid)
        emit modified();
    const QModelIndex first = rows.index(row, CvGridModel::cvColumn());
    grid->scrollTo(first);
    grid->setCurrentIndex(first);
    grid->setFocus();
}
