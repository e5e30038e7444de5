/*
 * Presents a list of CvGridRow as a Qt table in one of two column layouts chosen by Kind. The
 * aspect layout shows CV, Val, Asp, Out/Signal and Description; the controller layout shows CV,
 * Description and Val. columnAt maps a view column to a Column, and data and headerData both go
 * through it so cells and titles match. Only the CV column's check box is edited through the view;
 * values change through setValue and whole lists through setRows.
 */
#include "CvGridModel.h"

CvGridModel::CvGridModel(Kind kind, QObject *parent) : QAbstractTableModel(parent), m_kind(kind) {}

void CvGridModel::setRows(const QList<CvGridRow> &rows)
{
    // A full reset, since the new list can have a different number of rows.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void CvGridModel::setValue(int index, int value)
{
    // The index must be an existing row; only the value cell is reported as changed.
    m_rows[index].value = value;
    const QModelIndex cell = this->index(index, valueColumn());
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void CvGridModel::setChecked(int index, bool checked)
{
    m_rows[index].checked = checked;
    const QModelIndex cell = this->index(index, cvColumn());
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void CvGridModel::invertChecks()
{
    // An empty model returns early, because the range below would start at row 0 and end at row
    // −1.
    if (m_rows.isEmpty())
        return;
    for (CvGridRow &row : m_rows)
        row.checked = !row.checked;
    // A single notification covers the whole CV column rather than one per row.
    emit dataChanged(index(0, cvColumn()), index(int(m_rows.size()) - 1, cvColumn()),
                     {Qt::CheckStateRole});
}

int CvGridModel::valueColumn() const
{
    // The aspect layout puts Val second, while the controller layout puts it last.
    return m_kind == Kind::Aspect ? 1 : 2;
}

int CvGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CvGridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_kind == Kind::Aspect ? 5 : 3;
}

CvGridModel::Column CvGridModel::columnAt(int column) const
{
    // Aspect columns follow the enum order one to one.
    if (m_kind == Kind::Aspect)
        return Column(column);
    // Controller column 1 is Description and column 2 is Val, which matches valueColumn.
    static constexpr Column kControllerColumns[] = {Column::Cv, Column::Description, Column::Val};
    return kControllerColumns[column];
}

QString CvGridModel::text(const CvGridRow &row, Column column) const
{
    switch (column) {
    case Column::Cv:
        return QString::number(row.cv);
    case Column::Val:
        return QString::number(row.value);
    case Column::Asp:
        return QString::number(row.aspect);
    case Column::OutSignal:
        return row.outSignal;
    case Column::Description:
        return row.description;
    }
    return {};
}

QVariant CvGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const CvGridRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return text(row, columnAt(index.column()));
    // Only the CV column carries a check state.
    if (role == Qt::CheckStateRole && index.column() == cvColumn())
        return row.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool CvGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Anything other than a check change on the CV column is refused.
    if (role != Qt::CheckStateRole || index.column() != cvColumn() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // Any state other than Checked, including partially checked, clears the mark.
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags CvGridModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // No cell is editable as text; only the CV column can be checked.
    return index.column() == cvColumn() ? shown | Qt::ItemIsUserCheckable : shown;
}

QVariant CvGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, other roles and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (columnAt(section)) {
    case Column::Cv:
        return tr("CV");
    case Column::Val:
        return tr("Val");
    case Column::Asp:
        return tr("Asp");
    case Column::OutSignal:
        return tr("Out/Signal");
    case Column::Description:
        return tr("Description");
    }
    return {};
}
