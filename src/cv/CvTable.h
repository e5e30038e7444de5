#pragma once

#include "CvRow.h"
#include "CvRowIndex.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <optional>

// The CV table. Every accessor by CV number goes to the first row whose "CV Number" shows that
// number, so a file with its rows in any order is read and written where the user sees them.
class CvTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { CvNumberColumn, DescriptionColumn, ValueColumn, ColumnCount };
    static constexpr int kDefaultRowCount = 1024;

    explicit CvTable(QObject *parent = nullptr);

    // Rows captioned 1..count, unchecked, no description, value "0".
    static QList<CvRow> defaultRows(int count = kDefaultRowCount);

    static constexpr int kFirstCv = CvRowIndex::kFirstCv;
    static constexpr int kLastCv = CvRowIndex::kLastCv;

    // The CV a caption names: plain decimal from kFirstCv to kLastCv, nothing else.
    static std::optional<int> cvOfCaption(const QString &caption)
    {
        return CvRowIndex::cvOfCaption(caption);
    }

    int cvCount() const { return int(m_rows.size()); }
    // The position of the first row showing this CV.
    std::optional<int> rowOfCv(int cv) const { return m_index.rowOfCv(cv); }
    bool hasCv(int cv) const { return rowOfCv(cv).has_value(); }
    // CVs shown by more than one row, in ascending order; only the first of those rows is used.
    const QList<int> &duplicateCvs() const { return m_index.duplicateCvs(); }

    // Accessors for the row showing CV n. Getters return empty / false and setters do nothing
    // when no row shows it.
    QString caption(int cv) const;
    QString value(int cv) const;
    void setValue(int cv, const QString &value);
    QString description(int cv) const;
    void setDescription(int cv, const QString &description);
    bool isChecked(int cv) const;
    void setChecked(int cv, bool checked);
    // Checks or unchecks every row showing a CV from firstCv to lastCv.
    void setCheckedRange(int firstCv, int lastCv, bool checked);

    const QList<CvRow> &rows() const { return m_rows; }
    void replaceRows(QList<CvRow> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void rowChanged(int row, Column first, Column last, const QList<int> &roles);
    void setRowChecked(int row, bool checked);

    QList<CvRow> m_rows;
    CvRowIndex m_index;
};
