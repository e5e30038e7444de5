/*
 * Stores rows in a vector that grows up to kMaxRows and then works as a ring whose oldest slot is
 * m_oldest; rowAt maps a view row to its slot. append splits each batch into a part that still
 * fits, inserted as new rows, and a part that overwrites the oldest slots, reported with one
 * dataChanged. clear resets the rows, the ring position and the time origin together.
 */
#include "WireModel.h"

void WireModel::append(const QList<WireRow> &rows)
{
    if (rows.isEmpty())
        return;
    // The first row after an empty model sets the zero of the Time column.
    if (m_rows.empty())
        m_originMs = rows.constFirst().event.ms;
    // Only the last kMaxRows of a batch can survive, so earlier ones are skipped. Example: with
    // 99,990 rows held and a batch of 25, first is the batch start, grown is 10 rows in, the first
    // 10 become new rows and the last 15 overwrite the oldest slots.
    const auto first = rows.cend() - qMin<qsizetype>(rows.size(), kMaxRows);
    const auto grown = first + qMin<qsizetype>(rows.cend() - first, kMaxRows - rowCount());
    grow(first, grown);
    overwriteOldest(grown, rows.cend());
}

void WireModel::grow(QList<WireRow>::const_iterator from, QList<WireRow>::const_iterator to)
{
    if (from == to)
        return;
    // Example: with capacity 1,000 and 1,001 rows needed, 2,000 is reserved; near the end the
    // reservation stops at 100,000.
    const std::size_t size = m_rows.size() + std::size_t(to - from);
    // Doubling, but never past the cap: a full view holds no spare room.
    if (size > m_rows.capacity())
        m_rows.reserve(qMin(qMax(size, 2 * m_rows.capacity()), std::size_t(kMaxRows)));
    const int firstRow = rowCount();
    // Rows are only ever added at the end, and overwriting starts only once the model is full, so
    // m_oldest is still 0 here and view rows equal vector indices.
    beginInsertRows({}, firstRow, firstRow + int(to - from) - 1);
    m_rows.insert(m_rows.end(), from, to);
    endInsertRows();
}

void WireModel::overwriteOldest(QList<WireRow>::const_iterator from,
                                QList<WireRow>::const_iterator to)
{
    if (from == to)
        return;
    for (; from != to; ++from) {
        m_rows[m_oldest] = *from;
        // Wraps at m_rows.size(), which is kMaxRows by the time any row is overwritten.
        m_oldest = (m_oldest + 1) % m_rows.size();
    }
    // Overwriting in a ring shifts which event every view row shows, so the whole table is
    // reported changed.
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

const WireRow &WireModel::rowAt(int row) const
{
    // Example: with m_oldest at 3, view row 0 is slot 3 and view row 99,997 is (3 + 99,997) %
    // 100,000 = slot 0.
    return m_rows[(m_oldest + std::size_t(row)) % m_rows.size()];
}

void WireModel::clear()
{
    beginResetModel();
    // Assigning a fresh vector also gives back the reserved capacity, which clear() on the vector
    // would keep.
    m_rows = {};
    m_oldest = 0;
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
    const WireRow &row = rowAt(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == TimeColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case TimeColumn:
        // Times count from m_originMs, the first event since the last clear.
        return QString::number(row.event.ms - m_originMs);
    case DirectionColumn:
        if (row.event.kind == WireEvent::Kind::Out)
            return QStringLiteral("out");
        // Kinds other than Out and In leave the cell empty.
        return row.event.kind == WireEvent::Kind::In ? QStringLiteral("in") : QString();
    case HexColumn:
        // A byte shows as two lowercase hex digits, so 10 becomes "0a"; events that are not bytes
        // get an empty cell.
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
