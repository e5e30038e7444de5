/*
 * Builds the CV page from three panels and wires them to a CvOperationSet, which holds the table,
 * the text fields and the single, range and burst operations. The line edits and CvFields mirror
 * each other both ways, so text set on a field shows in its edit and typing reaches the field.
 * Table selections feed RangeSelection, which fills the range fields, except while the program
 * itself moves the selection. While a batch runs, the BusyGate holds the operation buttons and CSV
 * import is disabled; Cancel asks the link to stop.
 */
#include "CvPage.h"

#include "BitLamps.h"
#include "BusyGate.h"
#include "DeviceSession.h"
#include "NamedButton.h"
#include "NumericEdit.h"
#include "PageLog.h"
#include "ProgrammerLink.h"
#include "StatusPoll.h"
#include "TabChain.h"
#include "TrackPower.h"

#include <QAction>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Starting column widths in pixels; the CV number column grows past 80 when its header needs more
// room.
constexpr int kCvNumberColumnWidth = 80;
constexpr int kDescriptionColumnWidth = 250;

// Each radio button takes its caption as its object and accessible name, so it can be found by
// caption; the caller picks which one starts checked.
QRadioButton *addRadio(QGroupBox *box, QLayout *layout, const QString &caption)
{
    auto *radio = new QRadioButton(caption, box);
    radio->setObjectName(caption);
    radio->setAccessibleName(caption);
    layout->addWidget(radio);
    return radio;
}

// Gives a widget its caption as object name and accessible name and hands it back, so the call can
// wrap a new expression inline.
template <typename Field> Field *namedField(Field *field, const QString &caption)
{
    field->setObjectName(caption);
    field->setAccessibleName(caption);
    return field;
}

} // namespace

// Member order matters here: m_cv is built first from the session's parts, and the table actions,
// CSV helper and range selection then take references to its table and fields.
CvPage::CvPage(DeviceSession &device, UserPrompts &prompts, PageLog &log,
               DecoderAddresses addresses, QWidget *parent)
    : QWidget(parent), m_link(device.link()), m_log(log),
      m_cv(device.link(), device.status(), device.power(), device.poll(), device.cvJobs(), prompts,
           log, std::move(addresses)),
      m_tableActions(m_cv.table, m_cv.fields, prompts), m_tableCsv(m_cv.table, prompts),
      m_rangeSelection(m_cv.fields), m_prompts(prompts), m_busyGate(new BusyGate(m_link, this))
{
    TrackPower &power = device.power();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildTopPanel());
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildTable());
    splitter->addWidget(buildOperationsPanel(log));
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);

    // These calls find the power buttons by object name, so buildTopPanel must already have run.
    connect(findChild<QPushButton *>(QStringLiteral("PowerOn")), &QPushButton::clicked, &power,
            &TrackPower::powerOn);
    connect(findChild<QPushButton *>(QStringLiteral("PowerOff")), &QPushButton::clicked, &power,
            &TrackPower::powerOff);
    connect(&m_cv.batch, &BatchControl::runningChanged, this, &CvPage::onBatchRunning);
    connect(&m_cv.batch, &BatchControl::progress, this, &CvPage::showProgress);
    connect(&m_cv.burstRows, &CvTableBurstRows::rowInProgress, this, &CvPage::showRow);
    // bindFields needs the edits, lamps and radio buttons that the build calls above created.
    bindFields();
    // Applies the batch's current state once, because runningChanged reports only later changes.
    onBatchRunning(m_cv.batch.isRunning());
}

QWidget *CvPage::buildTopPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *modeBox = namedField(new QGroupBox(QStringLiteral("OperationMode"), panel),
                               QStringLiteral("OperationMode"));
    auto *modeLayout = new QHBoxLayout(modeBox);
    m_programmingTrack = addRadio(modeBox, modeLayout, QStringLiteral("PT"));
    m_onMain = addRadio(modeBox, modeLayout, QStringLiteral("POM"));
    // PT and POM share a parent, so Qt makes them exclusive; PT is the starting mode.
    m_programmingTrack->setChecked(true);

    auto *typeBox = namedField(new QGroupBox(QStringLiteral("DecoderType"), panel),
                               QStringLiteral("DecoderType"));
    auto *typeLayout = new QHBoxLayout(typeBox);
    m_multiFunction = addRadio(typeBox, typeLayout, QStringLiteral("Multi-Function"));
    m_accessory = addRadio(typeBox, typeLayout, QStringLiteral("Accessory"));
    m_multiFunction->setChecked(true);

    layout->addWidget(modeBox);
    layout->addWidget(typeBox);
    auto *powerOn = makeNamedButton(QStringLiteral("Power On"), QStringLiteral("PowerOn"), this);
    auto *powerOff = makeNamedButton(QStringLiteral("Power Off"), QStringLiteral("PowerOff"), this);
    auto *loadCv = makeNamedButton(QStringLiteral("LoadCV"), QStringLiteral("LoadCV"), this);
    auto *saveCv = makeNamedButton(QStringLiteral("SaveCV"), QStringLiteral("SaveCV"), this);
    auto *close = makeNamedButton(QStringLiteral("Close"), QStringLiteral("Close"), this);
    for (QPushButton *button : {powerOn, powerOff, loadCv, saveCv})
        layout->addWidget(button);
    layout->addStretch(1);
    layout->addWidget(close);
    // Only these three top buttons join the busy gate; SaveCV and Close are not added.
    for (QPushButton *button : {powerOn, powerOff, loadCv})
        m_busyGate->add(button);

    connect(loadCv, &QPushButton::clicked, &m_tableActions, &CvTableActions::loadFromDialog);
    connect(saveCv, &QPushButton::clicked, &m_tableActions, &CvTableActions::saveToDialog);
    connect(close, &QPushButton::clicked, this, &CvPage::closeRequested);
    return panel;
}

QWidget *CvPage::buildTable()
{
    m_view = namedField(leftByTab(new QTableView(this)), QStringLiteral("CvTable"));
    m_view->setAccessibleName(QStringLiteral("CV table"));
    m_view->setModel(&m_cv.table);
    // Clicks select whole rows, several at once, and no cell can be edited in place.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Fixed row heights keep a table of 65,536 rows as quick as one of ten.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font, with 4 pixels to spare.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    // Wide enough for its caption in any font and scale.
    QHeaderView *header = m_view->horizontalHeader();
    header->resizeSection(
        CvTable::CvNumberColumn,
        qMax(kCvNumberColumnWidth, header->sectionSizeHint(CvTable::CvNumberColumn)));
    m_view->horizontalHeader()->resizeSection(CvTable::DescriptionColumn, kDescriptionColumnWidth);
    // The last column takes whatever width the view has left.
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Right-clicks go to showTableMenu instead of a default menu.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CvPage::onSelectionChanged);
    connect(m_view, &QTableView::clicked, this, &CvPage::onTableClicked);
    connect(m_view, &QWidget::customContextMenuRequested, this, &CvPage::showTableMenu);
    // The CSV actions are members so that onBatchRunning can disable import; the context menu
    // reuses them each time it opens.
    m_exportCsv = new QAction(QStringLiteral("Export CSV..."), this);
    m_exportCsv->setObjectName(QStringLiteral("exportCsv"));
    connect(m_exportCsv, &QAction::triggered, this, [this] { m_tableCsv.exportToDialog(); });
    m_importCsv = new QAction(QStringLiteral("Import CSV..."), this);
    m_importCsv->setObjectName(QStringLiteral("importCsv"));
    connect(m_importCsv, &QAction::triggered, this, [this] { m_tableCsv.importFromDialog(); });
    // A reset replaces every row, so the anchor from the old selection is dropped and the next
    // selection starts a fresh range.
    connect(&m_cv.table, &QAbstractItemModel::modelReset, this,
            [this] { m_rangeSelection.rowDeselected(); });
    return m_view;
}

QWidget *CvPage::buildOperationsPanel(PageLog &log)
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *form = new QFormLayout;
    // Each NumericEdit starts from the text its field already holds; later changes travel through
    // bindFields.
    m_cvNumberEdit = namedField(new NumericEdit(m_prompts, m_cv.fields.cvNumberText(), panel),
                                QStringLiteral("CV Number"));
    m_descriptionEdit = namedField(new QLineEdit(panel), QStringLiteral("Description"));
    m_valueEdit = namedField(new NumericEdit(m_prompts, m_cv.fields.valueText(), panel),
                             QStringLiteral("Value"));
    form->addRow(QStringLiteral("CV Number"), m_cvNumberEdit);
    form->addRow(QStringLiteral("Description"), m_descriptionEdit);
    form->addRow(QStringLiteral("Value"), m_valueEdit);
    layout->addLayout(form);

    m_lamps = new BitLamps(panel);
    layout->addWidget(m_lamps);

    auto *singleRow = new QHBoxLayout;
    auto *readButton = makeNamedButton(QStringLiteral("CV Read"), QStringLiteral("CvRead"), this);
    auto *writeButton =
        makeNamedButton(QStringLiteral("CV Write"), QStringLiteral("CvWrite"), this);
    singleRow->addWidget(readButton);
    singleRow->addWidget(writeButton);
    layout->addLayout(singleRow);

    auto *rangeForm = new QFormLayout;
    m_startCvEdit = namedField(new NumericEdit(m_prompts, m_cv.fields.startCvText(), panel),
                               QStringLiteral("StartCV"));
    m_stopCvEdit = namedField(new NumericEdit(m_prompts, m_cv.fields.stopCvText(), panel),
                              QStringLiteral("StopCV"));
    rangeForm->addRow(QStringLiteral("StartCV"), m_startCvEdit);
    rangeForm->addRow(QStringLiteral("StopCV"), m_stopCvEdit);
    layout->addLayout(rangeForm);

    auto *rangeRow = new QHBoxLayout;
    auto *readRange =
        makeNamedButton(QStringLiteral("CV Read Range "), QStringLiteral("CvReadRange"), this);
    auto *writeRange =
        makeNamedButton(QStringLiteral("CV Write Range "), QStringLiteral("CvWriteRange"), this);
    auto *burst = makeNamedButton(QStringLiteral("Burst Write Range"),
                                  QStringLiteral("BurstWriteRange"), this);
    m_cancelButton = makeNamedButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"), this);
    for (QPushButton *button : {readRange, writeRange, burst, m_cancelButton})
        rangeRow->addWidget(button);
    layout->addLayout(rangeRow);

    m_progressText = namedField(new QLabel(panel), QStringLiteral("Progress"));
    m_progressBar = namedField(new QProgressBar(panel), QStringLiteral("ProgressBar"));
    m_progressBar->setAccessibleName(QStringLiteral("Progress"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setValue(0);
    layout->addWidget(m_progressText);
    layout->addWidget(m_progressBar);

    // Reparented into the panel so that its layout can hold the log.
    log.setParent(panel);
    log.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    log.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(&log, 1);
    auto *clearLog = makeNamedButton(QStringLiteral("Clear"), QStringLiteral("ClearLog"), this);
    layout->addWidget(clearLog, 0, Qt::AlignLeft);

    for (QPushButton *button : {readButton, writeButton, readRange, writeRange, burst})
        m_busyGate->add(button);
    // Cancel goes to the gate through addCancel rather than add, apart from the five operation
    // buttons.
    m_busyGate->addCancel(m_cancelButton);
    connect(readButton, &QPushButton::clicked, &m_cv.single, &CvSingleOperations::readCvFromFields);
    connect(writeButton, &QPushButton::clicked, &m_cv.single,
            &CvSingleOperations::writeCvFromFields);
    connect(readRange, &QPushButton::clicked, &m_cv.range, &CvRangeOperations::readCvRange);
    connect(writeRange, &QPushButton::clicked, &m_cv.range, &CvRangeOperations::writeCvRange);
    connect(burst, &QPushButton::clicked, &m_cv.burst, &BurstWrite::burstWriteRange);
    // Cancel ends whatever holds the link: a single read or write as well as a range or burst.
    connect(m_cancelButton, &QPushButton::clicked, &m_link, &ProgrammerLink::requestCancel);
    connect(clearLog, &QPushButton::clicked, &log, &QPlainTextEdit::clear);
    return panel;
}

void CvPage::bindFields()
{
    // Wires one field both ways: the field's change signal updates the edit, and the edit's
    // textChanged sets the field. Comparing first leaves alone an edit that already shows the
    // text, so the echo of the user's own typing does not reset the edit and the exchange ends
    // after one round.
    const auto mirror = [this](QLineEdit *edit, void (CvFields::*changed)(const QString &),
                               void (CvFields::*set)(const QString &)) {
        connect(&m_cv.fields, changed, edit, [edit](const QString &text) {
            if (edit->text() != text)
                edit->setText(text);
        });
        connect(edit, &QLineEdit::textChanged, &m_cv.fields, set);
    };
    mirror(m_cvNumberEdit, &CvFields::cvNumberTextChanged, &CvFields::setCvNumberText);
    mirror(m_descriptionEdit, &CvFields::descriptionTextChanged, &CvFields::setDescriptionText);
    mirror(m_valueEdit, &CvFields::valueTextChanged, &CvFields::setValueText);
    mirror(m_startCvEdit, &CvFields::startCvTextChanged, &CvFields::setStartCvText);
    mirror(m_stopCvEdit, &CvFields::stopCvTextChanged, &CvFields::setStopCvText);

    // A pressed lamp asks the fields to toggle that bit; the lamps show whatever bits the fields
    // report.
    connect(&m_cv.fields, &CvFields::litBitsChanged, m_lamps, &BitLamps::showBits);
    connect(m_lamps, &BitLamps::bitPressed, &m_cv.fields, &CvFields::toggleBit);
    // Only PT and Multi-Function are connected: each group holds two exclusive buttons, so the
    // toggled state of one button gives the state of the whole group.
    connect(m_programmingTrack, &QRadioButton::toggled, &m_cv.fields,
            &CvFields::setProgrammingTrackMode);
    connect(m_multiFunction, &QRadioButton::toggled, &m_cv.fields,
            &CvFields::setMultiFunctionDecoder);

    // Enter in an edit asks the table actions for a CV; when they return one, its row is scrolled
    // into view and selected.
    connect(m_cvNumberEdit, &NumericEdit::enterPressed, this,
            [this] { showRowIfAny(m_tableActions.cvNumberEntered()); });
    connect(m_descriptionEdit, &QLineEdit::returnPressed, this,
            [this] { showRowIfAny(m_tableActions.descriptionEntered()); });
    connect(m_valueEdit, &NumericEdit::enterPressed, this,
            [this] { showRowIfAny(m_tableActions.valueEntered()); });
}

void CvPage::loadAtStartUp(const QString &settingsCvName, const QString &programDir)
{
    m_tableActions.loadAtStartUp(settingsCvName, programDir);
}

// The edits pick up the new text through the bindings made in bindFields; the selection anchor is
// not touched.
void CvPage::setRange(int startCv, int stopCv)
{
    m_cv.fields.setStartCvText(QString::number(startCv));
    m_cv.fields.setStopCvText(QString::number(stopCv));
}

void CvPage::showRowIfAny(std::optional<int> cv)
{
    if (cv)
        showRow(*cv);
}

void CvPage::showRow(int cv)
{
    // A CV with no row in the table leaves the view as it is.
    const std::optional<int> row = m_cv.table.rowOfCv(cv);
    if (!row)
        return;
    // Rows picked by the program must not move the user's range.
    m_selectingByProgram = true;
    const QModelIndex index = m_cv.table.index(*row, CvTable::CvNumberColumn);
    m_view->scrollTo(index);
    // ClearAndSelect with Rows replaces any selection with this whole row and makes it current.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_view->setFocus();
    // Cleared only after the selection change has been handled, which happens inside
    // setCurrentIndex through the direct connection.
    m_selectingByProgram = false;
}

void CvPage::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_selectingByProgram)
        return;
    // Any deselection clears the anchor, so a shrunk or replaced selection starts over: the next
    // rowsSelected moves only the start.
    if (!deselected.isEmpty())
        m_rangeSelection.rowDeselected();
    if (selected.isEmpty())
        return;
    std::optional<int> lowestCv;
    std::optional<int> highestCv;
    // Walks the whole current selection rather than just the newly added rows, so the extremes
    // cover every selected row; for example, rows showing CVs 5, 9 and 7 give 5 and 9.
    for (const QItemSelectionRange &range : m_view->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const std::optional<int> cv = CvTable::cvOfCaption(m_cv.table.rows().at(row).caption);
            // Rows whose caption gives no CV number are left out of the extremes.
            if (!cv)
                continue;
            lowestCv = std::min(lowestCv.value_or(*cv), *cv);
            highestCv = std::max(highestCv.value_or(*cv), *cv);
        }
    }
    // When no selected row gives a CV, the range fields stay as they are.
    if (lowestCv)
        m_rangeSelection.rowsSelected(*lowestCv, *highestCv);
}

void CvPage::onTableClicked()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The topmost selected row is passed on, whichever row was clicked; for example, with rows 4
    // to 9 selected, a click on 7 reports 4.
    int firstRow = rows.constFirst().row();
    for (const QModelIndex &index : rows)
        firstRow = std::min(firstRow, index.row());
    m_tableActions.rowClicked(firstRow);
}

void CvPage::showTableMenu(const QPoint &position)
{
    // The menu lives on the stack and exec blocks until it closes; the two CSV actions belong to
    // the page, so they outlast it.
    QMenu menu(this);
    menu.addAction(QStringLiteral("Check Range"), this,
                   [this] { m_tableActions.checkRange(true); });
    menu.addAction(QStringLiteral("Uncheck Range"), this,
                   [this] { m_tableActions.checkRange(false); });
    menu.addSeparator();
    menu.addAction(m_exportCsv);
    menu.addAction(m_importCsv);
    // The position comes in viewport coordinates, as customContextMenuRequested gives it for a
    // scroll area.
    menu.exec(m_view->viewport()->mapToGlobal(position));
}

void CvPage::showProgress(int position, int total, int cv)
{
    // For example, position 3, total 10 and cv 17 read "CV 3 of 10 (CV 17)".
    m_progressText->setText(QStringLiteral("CV %1 of %2 (CV %3)").arg(position).arg(total).arg(cv));
    // A maximum of at least 1 stops the bar from switching to its busy look when total is 0.
    m_progressBar->setMaximum(std::max(total, 1));
    m_progressBar->setValue(position);
}

void CvPage::onBatchRunning(bool running)
{
    // A range or burst lets the link go between CVs; its buttons stay off until it ends.
    m_busyGate->setHeld(running);
    // A burst reads its values from the table as it goes.
    m_importCsv->setEnabled(!running);
}
