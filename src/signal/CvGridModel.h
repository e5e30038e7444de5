#pragma once

#include "AspectCvs.h"

#include <QAbstractTableModel>

// The rows of the "Aspect CV's" or the "Controller CV's" grid. The grid shows them and edits its
// check marks here; everything that needs a row's CV, value or check reads it from here.
class CvGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Kind { Aspect, Controller };

    explicit CvGridModel(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    const QList<CvGridRow> &rows() const { return m_rows; }
    const CvGridRow &row(int index) const { return m_rows.at(index); }
    void setRows(const QList<CvGridRow> &rows);

    // The "Val" of a row; the row stays as it is otherwise.
    void setValue(int index, int value);
    void setChecked(int index, bool checked);
    // Clicking the title of the "CV" column turns every check mark over.
    void invertChecks();

    // Where "CV" and "Val" sit in this grid.
    static constexpr int cvColumn() { return 0; }
    int valueColumn() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    enum class Column { Cv, Val, Asp, OutSignal, Description };

    Column columnAt(int column) const;
    QString text(const CvGridRow &row, Column column) const;

    Kind m_kind;
    QList<CvGridRow> m_rows;
};
