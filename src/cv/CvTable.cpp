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
    if (text.size() <= length)
        return text;
    qsizetype kept = length - 1;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}

} // namespace

CvTable::CvTable(QObject *parent) : QAbstractTableModel(parent), m_rows(defaultRows()) {}

QList<CvRow> CvTable::defaultRows(int count)
{
    QList<CvRow> rows;
    rows.reserve(count);
    for (int cv = 1; cv <= count; ++cv)
        rows.append({QString::number(cv), false, QString(), QStringLiteral("0")});
    return rows;
}

QString CvTable::caption(int cv) const
{
    return hasCv(cv) ? m_rows.at(cv - 1).caption : QString();
}

QString CvTable::value(int cv) const
{
    return hasCv(cv) ? m_rows.at(cv - 1).value : QString();
}

void CvTable::setValue(int cv, const QString &value)
{
    if (!hasCv(cv) || m_rows.at(cv - 1).value == value)
        return;
    m_rows[cv - 1].value = value;
    rowChanged(cv - 1, ValueColumn, ValueColumn, {Qt::DisplayRole});
}

QString CvTable::description(int cv) const
{
    return hasCv(cv) ? m_rows.at(cv - 1).description : QString();
}

void CvTable::setDescription(int cv, const QString &description)
{
    if (!hasCv(cv) || m_rows.at(cv - 1).description == description)
        return;
    m_rows[cv - 1].description = description;
    rowChanged(cv - 1, DescriptionColumn, DescriptionColumn, {Qt::DisplayRole});
}

bool CvTable::isChecked(int cv) const
{
    return hasCv(cv) && m_rows.at(cv - 1).checked;
}

void CvTable::setChecked(int cv, bool checked)
{
    if (!hasCv(cv) || m_rows.at(cv - 1).checked == checked)
        return;
    m_rows[cv - 1].checked = checked;
    rowChanged(cv - 1, CvNumberColumn, CvNumberColumn, {Qt::CheckStateRole});
}

void CvTable::setCheckedRange(int firstCv, int lastCv, bool checked)
{
    const int first = std::max(firstCv, 1);
    const int last = std::min(lastCv, cvCount());
    if (first > last)
        return;
    for (int cv = first; cv <= last; ++cv)
        m_rows[cv - 1].checked = checked;
    emit dataChanged(index(first - 1, CvNumberColumn), index(last - 1, CvNumberColumn),
                     {Qt::CheckStateRole});
}

int CvTable::findCaption(const QString &caption) const
{
    for (int row = 0; row < cvCount(); ++row) {
        if (m_rows.at(row).caption == caption)
            return row + 1;
    }
    return 0;
}

void CvTable::replaceRows(QList<CvRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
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
    if (role == Qt::ToolTipRole && index.column() == DescriptionColumn &&
        row.description.size() > kShownDescriptionLength)
        return shortened(row.description, kTipDescriptionLength);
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
    if (!index.isValid() || index.column() != CvNumberColumn || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row() + 1, value.value<Qt::CheckState>() == Qt::Checked);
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
    emit dataChanged(index(row, first), index(row, last), roles);
}
