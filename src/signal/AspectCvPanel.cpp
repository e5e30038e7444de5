/*
 * Builds the signal configurator's panel: an aspect grid, a controller grid and an editor. The
 * editor has CV and Val fields, eight bit toggles, Change, StartCV and "Write to CV". The grids
 * cannot be edited in place. Selecting a row copies its CV and value into the editor and remembers
 * the grid in m_editedGrid. Typing in Val and flipping toggles keep m_editValue and the toggle
 * colours in step through showBits. Change copies Val back into the remembered grid's current row.
 * Write reads both grids and hands them with the start CV to m_writer. Clicking the CV header
 * inverts the grid's check boxes.
 */
#include "AspectCvPanel.h"

#include "NamedButton.h"
#include "NumericEdit.h"
#include "TabChain.h"
#include "UserPrompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column orders must match the header titles given in the constructor.
enum AspectColumn { AspectCv, AspectVal, AspectAsp, AspectOutSignal, AspectDescription };
enum ControllerColumn { ControllerCv, ControllerDescription, ControllerVal };
// Output 1's Max Intensity sits in controller row 9, and outputs 1 to 8 fill rows 9 to 16;
// maxIntensityValues reads them by this position.
constexpr int kMaxIntensityFirstRow = 9;
constexpr int kToggleSize = 20;
// Lamps with colours of their own: the caption is black on both, whatever the theme.
constexpr auto kBitClear = "background-color: white; color: black";
constexpr auto kBitSet = "background-color: red; color: black";

// With no edit triggers, cells change only through Change. Clickable sections make header clicks
// reach invertChecks.
QTableWidget *makeGrid(const QString &caption, const QString &objectName, const QStringList &titles)
{
    auto *grid = leftByTab(new QTableWidget(0, int(titles.size())));
    grid->setObjectName(objectName);
    grid->setAccessibleName(caption);
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionsClickable(true);
    return grid;
}

// The flags leave out ItemIsEditable.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The check box rides on the CV cell in column 0, which isChecked, editRow and invertChecks rely
// on.
QTableWidgetItem *checkCell(int cv, bool checked)
{
    auto *item = cell(QString::number(cv));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// A missing cell or text that is not a number gives 0.
int cellNumber(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().toInt() : 0;
}

bool isChecked(const QTableWidget *grid, int row)
{
    const QTableWidgetItem *item = grid->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

} // namespace

AspectCvPanel::AspectCvPanel(UserPrompts &prompts, QWidget *parent)
    : QWidget(parent), m_prompts(prompts)
{
    m_aspectGrid = makeGrid(tr("Aspect CV's"), QStringLiteral("AspectCVs"),
                            {tr("CV"), tr("Val"), tr("Asp"), tr("Out/Signal"), tr("Description")});
    m_aspectGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_aspectGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_controllerGrid = makeGrid(tr("Controller CV's"), QStringLiteral("ControllerCVs"),
                                {tr("CV"), tr("Description"), tr("Val")});
    m_controllerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The controller grid is filled once, with every row unchecked.
    const QList<CvGridRow> fixed = AspectCvs::controllerRows();
    m_controllerGrid->setRowCount(int(fixed.size()));
    for (int r = 0; r < fixed.size(); ++r) {
        m_controllerGrid->setItem(r, ControllerCv, checkCell(fixed[r].cv, false));
        m_controllerGrid->setItem(r, ControllerDescription, cell(fixed[r].description));
        m_controllerGrid->setItem(r, ControllerVal, cell(QString::number(fixed[r].value)));
    }
    for (QTableWidget *grid : {m_aspectGrid, m_controllerGrid}) {
        grid->resizeColumnsToContents();
        // currentCellChanged passes the new row first; the other arguments are not needed.
        connect(grid, &QTableWidget::currentCellChanged, this,
                [this, grid](int row) { editRow(grid, row); });
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, grid](int column) { invertChecks(grid, column); });
    }

    m_cvField = new QLineEdit;
    m_cvField->setObjectName(QStringLiteral("CV"));
    m_cvField->setReadOnly(true);
    m_valField = new NumericEdit(prompts);
    m_valField->setObjectName(QStringLiteral("Val"));
    auto *bits = new QHBoxLayout;
    bits->setSpacing(1);
    // Toggles are laid out from bit 7 down to 0 but stored by bit index, so m_bitToggles[0] is the
    // rightmost.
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
    // Tab order follows the toggles as laid out, 7 down to 0.
    for (int bit = 7; bit >= 0; --bit)
        m_tabStops << m_bitToggles.at(std::size_t(bit));
    m_tabStops << change << m_startCv << write;
    setTabChain(m_tabStops);

    connect(m_valField, &QLineEdit::textChanged, this, &AspectCvPanel::showBits);
    connect(change, &QPushButton::clicked, this, &AspectCvPanel::applyChange);
    connect(write, &QPushButton::clicked, this, &AspectCvPanel::writeToCv);
    // Paints the toggles once for the initial empty Val.
    showBits();
}

void AspectCvPanel::showAspectRows(const QList<CvGridRow> &rows)
{
    // Blocking signals stops currentCellChanged from calling editRow on half-built rows.
    const QSignalBlocker block(m_aspectGrid);
    m_aspectGrid->clearContents();
    m_aspectGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CvGridRow &row = rows[r];
        m_aspectGrid->setItem(r, AspectCv, checkCell(row.cv, row.checked));
        m_aspectGrid->setItem(r, AspectVal, cell(QString::number(row.value)));
        m_aspectGrid->setItem(r, AspectAsp, cell(QString::number(row.aspect)));
        m_aspectGrid->setItem(r, AspectOutSignal, cell(row.outSignal));
        m_aspectGrid->setItem(r, AspectDescription, cell(row.description));
    }
    // The remembered row is gone, so Change does nothing until a row is selected again.
    if (m_editedGrid == m_aspectGrid)
        m_editedGrid = nullptr;
}

QList<CvGridRow> AspectCvPanel::aspectRows() const
{
    QList<CvGridRow> rows;
    for (int r = 0; r < m_aspectGrid->rowCount(); ++r) {
        CvGridRow row;
        row.cv = cellNumber(m_aspectGrid, r, AspectCv);
        row.value = cellNumber(m_aspectGrid, r, AspectVal);
        row.aspect = cellNumber(m_aspectGrid, r, AspectAsp);
        row.outSignal = m_aspectGrid->item(r, AspectOutSignal)->text();
        row.description = m_aspectGrid->item(r, AspectDescription)->text();
        row.checked = isChecked(m_aspectGrid, r);
        rows << row;
    }
    return rows;
}

QList<CvGridRow> AspectCvPanel::controllerRows() const
{
    QList<CvGridRow> rows;
    for (int r = 0; r < m_controllerGrid->rowCount(); ++r) {
        CvGridRow row;
        row.cv = cellNumber(m_controllerGrid, r, ControllerCv);
        row.value = cellNumber(m_controllerGrid, r, ControllerVal);
        row.description = m_controllerGrid->item(r, ControllerDescription)->text();
        row.checked = isChecked(m_controllerGrid, r);
        rows << row;
    }
    return rows;
}

int AspectCvPanel::aspectRowCount() const
{
    return m_aspectGrid->rowCount();
}

int AspectCvPanel::aspectValue(int row) const
{
    return cellNumber(m_aspectGrid, row, AspectVal);
}

// Read by row position from kMaxIntensityFirstRow on, one row per output.
std::array<int, 8> AspectCvPanel::maxIntensityValues() const
{
    std::array<int, 8> values{};
    for (int k = 0; k < 8; ++k)
        values.at(std::size_t(k)) =
            cellNumber(m_controllerGrid, kMaxIntensityFirstRow + k, ControllerVal);
    return values;
}

// An empty field yields current, and a number yields itself. Any other text is reported to the
// user and yields nothing, so the caller stops.
std::optional<int> AspectCvPanel::readStartCv(int current) const
{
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
    // Nothing is written while no writer has been set.
    if (!startCv || !m_writer)
        return;
    AspectCvs::writeToCvTable(controllerRows(), aspectRows(), *startCv, *m_writer);
}

void AspectCvPanel::editRow(QTableWidget *grid, int row)
{
    // The row is -1 when the grid has no current cell left.
    if (row < 0)
        return;
    m_editedGrid = grid;
    // The value sits in a different column in each grid.
    const int valColumn = grid == m_aspectGrid ? int(AspectVal) : int(ControllerVal);
    m_cvField->setText(grid->item(row, 0)->text());
    m_valField->setText(grid->item(row, valColumn)->text());
}

void AspectCvPanel::showBits()
{
    for (QPushButton *toggle : m_bitToggles)
        toggle->setStyleSheet(QLatin1String(kBitClear));
    const QString text = m_valField->text();
    if (text.isEmpty())
        return;
    // Text that is not a number counts as 0, and only the low eight bits are kept. "300" becomes
    // 300 & 255 = 44, and the field is rewritten to "44". The repaint then lights bits 2, 3 and 5
    // (4 + 8 + 32).
    m_editValue = quint8(text.toInt() & 0xFF);
    const QString normalised = QString::number(m_editValue);
    if (text != normalised) {
        // Re-entered through textChanged, which paints the toggles.
        m_valField->setText(normalised);
        return;
    }
    for (int bit = 0; bit < 8; ++bit) {
        if (m_editValue & (1 << bit))
            m_bitToggles.at(std::size_t(bit))->setStyleSheet(QLatin1String(kBitSet));
    }
}

void AspectCvPanel::flipBit(int bit)
{
    // XOR flips just that bit: value 5 with bit 1 gives 7. setText then triggers showBits to
    // repaint.
    m_editValue ^= quint8(1 << bit);
    m_valField->setText(QString::number(m_editValue));
}

void AspectCvPanel::applyChange()
{
    // Works on the grid whose row was last selected; with no current row it uses row 0.
    QTableWidget *grid = m_editedGrid;
    if (!grid || grid->rowCount() == 0)
        return;
    const int row = grid->currentRow() < 0 ? 0 : grid->currentRow();
    // Only a controller change emits modified(); a changed aspect value does not.
    if (grid == m_controllerGrid) {
        grid->item(row, ControllerVal)->setText(m_valField->text());
        emit modified();
    } else {
        grid->item(row, AspectVal)->setText(m_valField->text());
    }
    grid->scrollToItem(grid->item(row, 0));
    // Making the row current again moves focus back to the grid that was changed.
    grid->setCurrentCell(row, 0);
    grid->setFocus();
}

void AspectCvPanel::invertChecks(QTableWidget *grid, int column)
{
    // Only a click on the CV column inverts anything.
    if (column != 0)
        return;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QTableWidgetItem *item = grid->item(r, 0);
        // Each box is flipped on its own, so a mix of checked and unchecked rows stays mixed, only
        // inverted.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}
