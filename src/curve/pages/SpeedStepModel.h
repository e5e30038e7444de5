#pragma once

#include <QAbstractTableModel>
#include <QStringList>

// The speed table as the step grid shows it: a fixed "Pos" column with the step numbers 1..28
// and an editable "Val" column with each step's value as text. It is the one store of the curve.
class SpeedStepModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { PositionColumn, ValueColumn, ColumnCount };

    explicit SpeedStepModel(QObject *parent = nullptr);

    // Steps are numbered 1..28.
    QString value(int step) const;
    void setValue(int step, const QString &value);
    QStringList values() const { return m_values; }
    // Missing entries become "0", surplus ones are ignored.
    void setValues(const QStringList &values);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_values;
};
