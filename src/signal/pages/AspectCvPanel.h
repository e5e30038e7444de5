#pragma once

#include <QWidget>

#include <array>
#include <optional>

class AspectCvModel;
class CvGridModel;
class CvTableWriter;
class NumericEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class UserPrompts;

// The "Aspect CV's" and "Controller CV's" grids, the bit editor, "StartCV" and "Write to CV". The
// grids show the rows of the model; the bit editor and the check marks change them there.
class AspectCvPanel : public QWidget
{
    Q_OBJECT

public:
    AspectCvPanel(AspectCvModel &model, UserPrompts &prompts, QWidget *parent = nullptr);

    // Its controls in reading order, for a page that moves the panel into its own tab order.
    const QList<QWidget *> &tabStops() const { return m_tabStops; }

    // The CV table "Write to CV" fills; without one the button does nothing.
    void setCvTableWriter(CvTableWriter *writer) { m_writer = writer; }

    // "StartCV" as a number; shows the conversion message and gives none when it is not one.
    // An empty field keeps `current`.
    std::optional<int> readStartCv(int current) const;

    QTableView *aspectGrid() const { return m_aspectGrid; }
    QTableView *controllerGrid() const { return m_controllerGrid; }

signals:
    void modified();

private:
    void writeToCv();
    void editRow(QTableView *grid, int row);
    void showBits();
    void flipBit(int bit);
    void applyChange();
    static CvGridModel &rowsOf(const QTableView *grid);

    AspectCvModel &m_model;
    UserPrompts &m_prompts;
    CvTableWriter *m_writer = nullptr;
    QTableView *m_aspectGrid;
    QTableView *m_controllerGrid;
    QLineEdit *m_cvField;
    NumericEdit *m_valField;
    std::array<QPushButton *, 8> m_bitToggles{};
    NumericEdit *m_startCv;
    QTableView *m_editedGrid = nullptr;
    quint8 m_editValue = 0;
    QList<QWidget *> m_tabStops;
};
