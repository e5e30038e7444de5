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

CvTable::CvTable(QObject *parent) : QAbstractTableModel(parent), m_rows(defaultRows())
{
    rebuildIndex();
}

QList<CvRow> CvTable::defaultRows(int count)
{
    QList<CvRow> rows;
    rows.reserve(count);
    for (int cv = 1; cv <= count; ++cv)
        rows.append({QString::number(cv), false, QString(), QStringLiteral("0")});
    return rows;
}

std::optional<int> CvTable::cvOfCaption(const QString &caption)
{
    // Signs, blanks and leading zeros are refused: such a row would be sent to a CV the user
    // does not see written in it.
    if (caption.isEmpty() || caption.size() > 5 || caption.front() == QLatin1Char('0'))
        return std::nullopt;
    int cv = 0;
    for (const QChar c : caption) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        cv = cv * 10 + (c.unicode() - '0');
    }
    if (cv > kLastCv)
        return std::nullopt;
    return cv;
}

std::optional<int> CvTable::rowOfCv(int cv) const
{
    const auto found = m_rowOfCv.constFind(cv);
    if (found == m_rowOfCv.cend())
        return std::nullopt;
    return found.value();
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
    const int first = std::max(firstCv, kFirstCv);
    const int last = std::min(lastCv, kLastCv);
    int topRow = cvCount();
    int bottomRow = -1;
    for (int cv = first; cv <= last; ++cv) {
        const std::optional<int> row = rowOfCv(cv);
        if (!row)
            continue;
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
    beginResetModel();
    m_rows = std::move(rows);
    rebuildIndex();
    endResetModel();
}

void CvTable::rebuildIndex()
{
    m_rowOfCv.clear();
    m_rowOfCv.reserve(m_rows.size());
    m_duplicateCvs.clear();
    for (int row = 0; row < cvCount(); ++row) {
        const std::optional<int> cv = cvOfCaption(m_rows.at(row).caption);
        if (!cv)
            continue;
        if (m_rowOfCv.contains(*cv))
            m_duplicateCvs.append(*cv);
        else
            m_rowOfCv.insert(*cv, row);
    }
    std::sort(m_duplicateCvs.begin(), m_duplicateCvs.end());
    m_duplicateCvs.erase(std::unique(m_duplicateCvs.begin(), m_duplicateCvs.end()),
                         m_duplicateCvs.end());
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
    emit dataChanged(index(row, first), index(row, last), roles);
}
