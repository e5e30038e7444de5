/*
 * Declares the CV page widget, which owns a CvOperationSet and the helpers that work on its table
 * and fields: table actions for files, entered values and row clicks, a CSV helper, and the range
 * selection. Member order matters: m_cv is declared before m_tableActions, m_tableCsv and
 * m_rangeSelection, which are built from references to its table and fields. The build methods
 * that the constructor calls fill in the widget pointers. m_selectingByProgram is raised while
 * showRow moves the selection, so that onSelectionChanged ignores the change. table() and fields()
 * give outside code the same objects the page shows.
 */
#pragma once

#include "CvOperationSet.h"
#include "CvTableActions.h"
#include "CvTableCsv.h"
#include "RangeSelection.h"

#include <QWidget>

class BitLamps;
class BusyGate;
class DeviceSession;
class NumericEdit;
class PageLog;
class QAction;
class ProgrammerLink;
class QItemSelection;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class UserPrompts;

// The "CV Operation" page: the CV table on the left, single, range and burst operations and
// the CV log on the right.
class CvPage : public QWidget
{
    Q_OBJECT

public:
    CvPage(DeviceSession &device, UserPrompts &prompts, PageLog &log, DecoderAddresses addresses,
           QWidget *parent = nullptr);
    // The log stays its creator's: it is handed back rather than deleted with the page.

    CvTable &table() { return m_cv.table; }
    CvFields &fields() { return m_cv.fields; }
    void loadAtStartUp(const QString &settingsCvName, const QString &programDir);
    QString cvFileName() const { return m_tableActions.cvFileName(); }
    // Sets both range fields as text; the edits show them through the page's bindings.
    void setRange(int startCv, int stopCv);

signals:
    void closeRequested();

private:
    QWidget *buildTopPanel();
    QWidget *buildTable();
    QWidget *buildOperationsPanel(PageLog &log);
    void bindFields();
    void showRow(int cv);
    void showRowIfAny(std::optional<int> cv);
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onTableClicked();
    void showTableMenu(const QPoint &position);
    void showProgress(int position, int total, int cv);
    void onBatchRunning(bool running);

    ProgrammerLink &m_link;
    PageLog &m_log;
    CvOperationSet m_cv;
    CvTableActions m_tableActions;
    CvTableCsv m_tableCsv;
    RangeSelection m_rangeSelection;
    UserPrompts &m_prompts;

    QTableView *m_view = nullptr;
    QAction *m_exportCsv = nullptr;
    QAction *m_importCsv = nullptr;
    NumericEdit *m_cvNumberEdit = nullptr;
    QLineEdit *m_descriptionEdit = nullptr;
    NumericEdit *m_valueEdit = nullptr;
    NumericEdit *m_startCvEdit = nullptr;
    NumericEdit *m_stopCvEdit = nullptr;
    BitLamps *m_lamps = nullptr;
    QRadioButton *m_programmingTrack = nullptr;
    QRadioButton *m_onMain = nullptr;
    QRadioButton *m_multiFunction = nullptr;
    QRadioButton *m_accessory = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_progressText = nullptr;
    QProgressBar *m_progressBar = nullptr;
    BusyGate *m_busyGate = nullptr;
    bool m_selectingByProgram = false;
};
