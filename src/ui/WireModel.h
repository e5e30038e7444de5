#pragma once

#include "WireEvent.h"

#include <QAbstractTableModel>

#include <vector>

// One line of the Wire view: an event and what it means.
struct WireRow
{
    WireEvent event;
    QString meaning;
};

// The events shown in the Wire view, oldest first, at most kMaxRows of them: once full, the
// oldest are dropped as new ones come, so a long session cannot use up the memory. Full, the
// rows are a ring: new events overwrite the oldest in place and the row count stays, so a long
// session costs the same per event, and the same memory, from then on (removing rows at the
// top would make every view renumber all its rows on each batch). Times are shown from the
// first event since the view was last cleared.
class WireModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TimeColumn, DirectionColumn, HexColumn, MeaningColumn, ColumnCount };
    static constexpr int kMaxRows = 100'000;

    using QAbstractTableModel::QAbstractTableModel;

    // Adds the rows in one go, so a burst of bytes costs the view one update.
    void append(const QList<WireRow> &rows);
    void clear();

    qint64 originMs() const { return m_originMs; }
    const WireEvent &event(int row) const { return rowAt(row).event; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const WireRow &rowAt(int row) const;
    void grow(QList<WireRow>::const_iterator from, QList<WireRow>::const_iterator to);
    void overwriteOldest(QList<WireRow>::const_iterator from, QList<WireRow>::const_iterator to);

    std::vector<WireRow> m_rows;
    // Where the oldest row is, once the ring is full.
    std::size_t m_oldest = 0;
    qint64 m_originMs = 0;
};
