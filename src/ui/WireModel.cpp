#include "WireModel.h"

void WireModel::append(const QList<WireRow> &rows)
{
    if (rows.isEmpty())
        return;
    if (m_rows.empty())
        m_originMs = rows.constFirst().event.ms;
    const qsizetype kept = qMin<qsizetype>(rows.size(), kMaxRows);
    const qsizetype overflow = qsizetype(m_rows.size()) + kept - kMaxRows;
    if (overflow > 0) {
        beginRemoveRows({}, 0, int(overflow - 1));
        m_rows.erase(m_rows.begin(), m_rows.begin() + overflow);
        endRemoveRows();
    }
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(kept) - 1);
    m_rows.insert(m_rows.end(), rows.end() - kept, rows.end());
    endInsertRows();
}

void WireModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_originMs = 0;
    endResetModel();
}

int WireModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WireModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WireModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const WireRow &row = m_rows.at(std::size_t(index.row()));
    if (role == Qt::TextAlignmentRole && index.column() == TimeColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case TimeColumn:
        return QString::number(row.event.ms - m_originMs);
    case DirectionColumn:
        if (row.event.kind == WireEvent::Kind::Out)
            return QStringLiteral("out");
        return row.event.kind == WireEvent::Kind::In ? QStringLiteral("in") : QString();
    case HexColumn:
        return row.event.isByte()
                   ? QStringLiteral("%1").arg(row.event.byte, 2, 16, QLatin1Char('0'))
                   : QString();
    case MeaningColumn:
        return row.meaning;
    }
    return {};
}

QVariant WireModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn:
        return tr("Time (ms)");
    case DirectionColumn:
        return tr("Direction");
    case HexColumn:
        return tr("Hex");
    case MeaningColumn:
        return tr("Meaning");
    }
    return {};
}
