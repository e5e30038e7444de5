#pragma once

#include "AspectCvs.h"

#include <QWidget>

#include <array>
#include <optional>

class NumericEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class UserPrompts;

// The "Aspect CV's" and "Controller CV's" grids, the bit editor, "StartCV" and "Write to CV".
class AspectCvPanel : public QWidget
{
    Q_OBJECT

public:
    AspectCvPanel(UserPrompts &prompts, QWidget *parent = nullptr);

    // Its controls in reading order, for a page that moves the panel into its own tab order.
    const QList<QWidget *> &tabStops() const { return m_tabStops; }

    // The CV table "Write to CV" fills; without one the button does nothing.
    void setCvTableWriter(CvTableWriter *writer) { m_writer = writer; }

    void showAspectRows(const QList<CvGridRow> &rows);
    QList<CvGridRow> aspectRows() const;
    QList<CvGridRow> controllerRows() const;
    int aspectRowCount() const;
    // The "Val" of an "Aspect CV's" row (0-based).
    int aspectValue(int row) const;
    // The "Max Intensity" values of outputs 1..8.
    std::array<int, 8> maxIntensityValues() const;

    // "StartCV" as a number; shows the conversion message and gives none when it is not one.
    // An empty field keeps `current`.
    std::optional<int> readStartCv(int current) const;

    QTableWidget *aspectGrid() const { return m_aspectGrid; }
    QTableWidget *controllerGrid() const { return m_controllerGrid; }

signals:
    void modified();

private:
    void writeToCv();
    void editRow(QTableWidget *grid, int row);
    void showBits();
    void flipBit(int bit);
    void applyChange();
    void invertChecks(QTableWidget *grid, int column);

    UserPrompts &m_prompts;
    CvTableWriter *m_writer = nullptr;
    QTableWidget *m_aspectGrid;
    QTableWidget *m_controllerGrid;
    QLineEdit *m_cvField;
    NumericEdit *m_valField;
    std::array<QPushButton *, 8> m_bitToggles{};
    NumericEdit *m_startCv;
    QTableWidget *m_editedGrid = nullptr;
    quint8 m_editValue = 0;
    QList<QWidget *> m_tabStops;
};
