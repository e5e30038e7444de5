#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One row of the CV table: the CV number caption, the check mark that picks the row for range
// and burst operations, a free description and the value as decimal text.
struct CvRow
{
    QString caption;
    bool checked = false;
    QString description;
    QString value;

    bool operator==(const CvRow &) const = default;
};

// The CV table. Operations address the row of CV n at position n - 1, whatever its caption says;
// only caption look-ups (findCaption) go by the caption text.
class CvTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { CvNumberColumn, DescriptionColumn, ValueColumn, ColumnCount };
    static constexpr int kDefaultRowCount = 1024;

    explicit CvTable(QObject *parent = nullptr);

    // Rows captioned 1..count, unchecked, no description, value "0".
    static QList<CvRow> defaultRows(int count = kDefaultRowCount);

    int cvCount() const { return int(m_rows.size()); }
    bool hasCv(int cv) const { return cv >= 1 && cv <= cvCount(); }

    // Accessors for CV n (row n - 1). Getters return empty / false and setters do nothing
    // when the table has no such row.
    QString caption(int cv) const;
    QString value(int cv) const;
    void setValue(int cv, const QString &value);
    QString description(int cv) const;
    void setDescription(int cv, const QString &description);
    bool isChecked(int cv) const;
    void setChecked(int cv, bool checked);
    // Checks or unchecks every existing row from firstCv to lastCv.
    void setCheckedRange(int firstCv, int lastCv, bool checked);

    // The CV (position + 1) of the first row with this caption, or 0.
    int findCaption(const QString &caption) const;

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

    QList<CvRow> m_rows;
};
