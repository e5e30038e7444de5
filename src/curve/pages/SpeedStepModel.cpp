/*
 * Holds the speed curve as kSpeedSteps strings, one per step, and serves them to views as a
 * two-column table. The PositionColumn shows the 1-based step number and the ValueColumn shows the
 * stored text. Edits from a view come in through setData and are passed to setValue, the same path
 * the program uses, so both emit dataChanged for just the one changed cell. setValues replaces the
 * whole list, so m_values keeps exactly kSpeedSteps entries from construction on.
 */
#include "SpeedStepModel.h"

#include "CurveMath.h"

#include <QGuiApplication>
#include <QPalette>

SpeedStepModel::SpeedStepModel(QObject *parent)
    : QAbstractTableModel(parent), m_values(kSpeedSteps, QStringLiteral("0"))
{}

QString SpeedStepModel::value(int step) const
{
    // QStringList::value returns an empty QString for an index out of range, so step 0 or a step
    // past kSpeedSteps reads as empty text instead of failing.
    return m_values.value(step - 1);
}

void SpeedStepModel::setValue(int step, const QString &value)
{
    // Steps outside 1..kSpeedSteps are dropped silently, and storing the text already held emits
    // no dataChanged, so views are not repainted for nothing.
    if (step < 1 || step > kSpeedSteps || m_values.at(step - 1) == value)
        return;
    m_values[step - 1] = value;
    const QModelIndex cell = index(step - 1, ValueColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void SpeedStepModel::setValues(const QStringList &values)
{
    // mid cuts off surplus entries and the loop pads with "0"; for example, three values given
    // leave steps 4 to kSpeedSteps at "0".
    QStringList adopted = values.mid(0, kSpeedSteps);
    while (adopted.size() < kSpeedSteps)
        adopted << QStringLiteral("0");
    // Compared after padding, so a shorter list whose missing entries were already "0" counts as
    // no change and emits nothing.
    if (adopted == m_values)
        return;
    m_values = adopted;
    emit dataChanged(index(0, ValueColumn), index(kSpeedSteps - 1, ValueColumn),
                     {Qt::DisplayRole, Qt::EditRole});
}

int SpeedStepModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, and any valid parent gets none.
    return parent.isValid() ? 0 : kSpeedSteps;
}

int SpeedStepModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SpeedStepModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const bool positionColumn = index.column() == PositionColumn;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Row r holds step r + 1, so row 0 shows "1" in the position column.
        return positionColumn ? QString::number(index.row() + 1) : m_values.at(index.row());
    case Qt::BackgroundRole:
        // The step numbers look like a header, as they cannot be edited.
        if (positionColumn)
            return QGuiApplication::palette().brush(QPalette::Button);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool SpeedStepModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        index.column() != ValueColumn)
        return false;
    // The row is turned back into a 1-based step; true is returned even when setValue found the
    // text unchanged.
    setValue(index.row() + 1, value.toString());
    return true;
}

QVariant SpeedStepModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case PositionColumn:
        return QStringLiteral("Pos");
    case ValueColumn:
        return QStringLiteral("Val");
    default:
        return {};
    }
}

Qt::ItemFlags SpeedStepModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    // The step numbers are enabled but neither selectable nor editable, so a view never opens an
    // editor on them.
    if (index.column() == PositionColumn)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
