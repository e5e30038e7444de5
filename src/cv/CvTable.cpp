/*
 * Holds the CV rows together with a CvRowIndex built from them, and exposes them as a three-column
 * Qt table model whose only user-editable part is the check box in the CV number column. Every
 * accessor by CV number goes through the index, so replaceRows rebuilds the index inside a model
 * reset whenever the rows change as a whole. The value, description and check setters keep
 * captions unchanged, so the index stays valid after them; they emit dataChanged only for the cell
 * they altered, and do nothing when the new value equals the old one.
 */
#include "CvTable.h"

#include <algorithm>

namespace {

// Drawing a text lays out all of it, so a description of megabytes would hold the view for
// seconds; the view gets the head of a long description and its tip a longer one, while the row
// keeps the whole text for the file.
constexpr qsizetype kShownDescriptionLength = 256;
constexpr qsizetype kTipDescriptionLength = 2048;

QString shortened(const QString &text, qsizetype length)
{
    // Text within the limit is returned as it is; longer text keeps length - 1 UTF-16 units plus
    // an ellipsis, so a 300-unit description becomes 255 units and "…", 256 in all.
    if (text.size() <= length)
        return text;
    qsizetype kept = length - 1;
    // When the last kept unit opens a surrogate pair it is dropped too, so no half character comes
    // before the ellipsis and the result is one unit shorter.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}

} // namespace

// m_rows is declared before m_index, so it already holds the default rows when the index is built
// from it.
CvTable::CvTable(QObject *parent)
    : QAbstractTableModel(parent), m_rows(defaultRows()), m_index(CvRowIndex::of(m_rows))
{}

QList<CvRow> CvTable::defaultRows(int count)
{
    QList<CvRow> rows;
    rows.reserve(count);
    // Row r is captioned r + 1, so in the default table the row of CV n is n - 1.
    for (int cv = 1; cv <= count; ++cv)
        rows.append({QString::number(cv), false, QString(), QStringLiteral("0")});
    return rows;
}

QString CvTable::caption(int cv) const
{
    const std::optional<int> row = rowOfCv(cv);
    return row ? m_rows.at(*row).caption : QString();
}

QString CvTable::value(int cv) const
{
    const std::optional<int> row = rowOfCv(cv);
    return row ? m_rows.at(*row).value : QString();
}

void CvTable::setValue(int cv, const QString &value)
{
    const std::optional<int> row = rowOfCv(cv);
    // An unchanged value returns before dataChanged, so rewriting a value the table already shows
    // costs the views nothing.
    if (!row || m_rows.at(*row).value == value)
        return;
    m_rows[*row].value = value;
    rowChanged(*row, ValueColumn, ValueColumn, {Qt::DisplayRole});
}

QString CvTable::description(int cv) const
{
    const std::optional<int> row = rowOfCv(cv);
    return row ? m_rows.at(*row).description : QString();
}

void CvTable::setDescription(int cv, const QString &description)
{
    const std::optional<int> row = rowOfCv(cv);
    if (!row || m_rows.at(*row).description == description)
        return;
    m_rows[*row].description = description;
    rowChanged(*row, DescriptionColumn, DescriptionColumn, {Qt::DisplayRole});
}

bool CvTable::isChecked(int cv) const
{
    const std::optional<int> row = rowOfCv(cv);
    return row && m_rows.at(*row).checked;
}

void CvTable::setChecked(int cv, bool checked)
{
    if (const std::optional<int> row = rowOfCv(cv))
        setRowChecked(*row, checked);
}

void CvTable::setRowChecked(int row, bool checked)
{
    if (m_rows.at(row).checked == checked)
        return;
    m_rows[row].checked = checked;
    rowChanged(row, CvNumberColumn, CvNumberColumn, {Qt::CheckStateRole});
}

void CvTable::setCheckedRange(int firstCv, int lastCv, bool checked)
{
    // No row can name a CV outside kFirstCv..kLastCv, so the bounds are clamped; the loop still
    // makes one lookup per CV, up to 65535, whatever the table's size.
    const int first = std::max(firstCv, kFirstCv);
    const int last = std::min(lastCv, kLastCv);
    // topRow starts past the last row and bottomRow before the first, so when no CV in the range
    // has a row the test below fails and nothing is emitted.
    int topRow = cvCount();
    int bottomRow = -1;
    for (int cv = first; cv <= last; ++cv) {
        const std::optional<int> row = rowOfCv(cv);
        if (!row)
            continue;
        // Rows are written directly rather than through setRowChecked, so a single dataChanged
        // covers the topmost to the bottommost row touched; with rows out of order, that span can
        // include rows in between whose state did not change.
        m_rows[*row].checked = checked;
        topRow = std::min(topRow, *row);
        bottomRow = std::max(bottomRow, *row);
    }
    if (topRow <= bottomRow)
        emit dataChanged(index(topRow, CvNumberColumn), index(bottomRow, CvNumberColumn),
                         {Qt::CheckStateRole});
}

void CvTable::replaceRows(QList<CvRow> rows)
{
    // The index is rebuilt between the begin and end of the reset, so views never reach the new
    // rows through an index built for the old list.
    beginResetModel();
    m_rows = std::move(rows);
    m_index = CvRowIndex::of(m_rows);
    endResetModel();
}

int CvTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : cvCount();
}

int CvTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CvTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= cvCount())
        return {};
    const CvRow &row = m_rows.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == CvNumberColumn)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    // A tip is offered only when the display text was shortened, and it shows up to 2048 units of
    // the description.
    if (role == Qt::ToolTipRole && index.column() == DescriptionColumn &&
        row.description.size() > kShownDescriptionLength)
        return shortened(row.description, kTipDescriptionLength);
    // Display and accessible text use the same strings, so screen readers also get the shortened
    // description.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case CvNumberColumn:
        return row.caption;
    case DescriptionColumn:
        return shortened(row.description, kShownDescriptionLength);
    case ValueColumn:
        return row.value;
    default:
        return {};
    }
}

bool CvTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags makes no cell editable, so the check state of the CV number column is the only thing a
    // view can set; the method returns true even when the state was already the same.
    if (!index.isValid() || index.column() != CvNumberColumn || role != Qt::CheckStateRole)
        return false;
    setRowChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

QVariant CvTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case CvNumberColumn:
        return QStringLiteral("CV Number");
    case DescriptionColumn:
        return QStringLiteral("Description");
    case ValueColumn:
        return QStringLiteral("Value");
    default:
        return {};
    }
}

Qt::ItemFlags CvTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == CvNumberColumn)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

void CvTable::rowChanged(int row, Column first, Column last, const QList<int> &roles)
{
    // Both indexes lie in the same row, so only columns first through last of that row are
    // announced.
    emit dataChanged(index(row, first), index(row, last), roles);
}
