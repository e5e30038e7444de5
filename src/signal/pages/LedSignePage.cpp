/*
 * Assembles the signal configurator page: family and model lists on the left, the view bar and
 * scrolling surface in the centre, the signal panel and CV panel on the right, all sharing one
 * SignalLayout and AspectCvModel. Choosing a family fills the model list, and choosing a model
 * sets the item that the surface's drop and add requests place into a free slot. The signal
 * panel's rebuild request recomputes aspect rows and CV rows from the layout and StartCV. While
 * "Simulate" is checked and the page is visible, a timer ticks the light engine, pushes lamp
 * colours into the layout and repaints. New, Save and Load ask before dropping unsaved changes and
 * go through ProjectFile.
 */
#include "LedSignePage.h"

#include "AspectCvPanel.h"
#include "GrcLibraries.h"
#include "NamedButton.h"
#include "ProjectFile.h"
#include "SignalModelDelegate.h"
#include "SignalModelList.h"
#include "SignalPanel.h"
#include "SignalSurface.h"
#include "TabChain.h"
#include "UserPrompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kListColumnWidth = 180;
constexpr int kPanelWidth = 300;
constexpr auto kProjectFilter = "Signal Project file (*.spj)";

QListWidget *labelledList(const QString &caption, const QString &objectName, QVBoxLayout *column)
{
    // The label is the list's buddy so its mnemonic moves focus to the list; both go into the
    // given column.
    auto *label = new QLabel(caption);
    auto *list = new QListWidget;
    list->setObjectName(objectName);
    list->setAccessibleName(caption);
    label->setBuddy(list);
    column->addWidget(label);
    column->addWidget(list);
    return list;
}

} // namespace

LedSignePage::LedSignePage(GrcLibraries &libraries, UserPrompts &prompts, QWidget *parent)
    : QWidget(parent), m_libraries(libraries), m_prompts(prompts),
      m_layout({SignalSurface::kSize.width() / 2,
                SignalSurface::kSize.height() - SignalSurface::kControllerRise})
{
    setObjectName(QStringLiteral("LedSigne"));
    auto *column = new QVBoxLayout;
    m_families = labelledList(tr("Families"), QStringLiteral("Families"), column);
    m_signalModels = labelledList(tr("Signal Models"), QStringLiteral("SignalModels"), column);
    // Families get one part of the height, models four.
    column->setStretchFactor(m_families, 1);
    column->setStretchFactor(m_signalModels, 4);
    m_signalModels->setItemDelegate(new SignalModelDelegate(m_signalModels));
    m_signalModels->setUniformItemSizes(true);
    // The model list is only a drag source; drops arrive from the surface as dropRequested.
    m_signalModels->setDragEnabled(true);
    m_signalModels->setDragDropMode(QAbstractItemView::DragOnly);
    auto *listsPanel = new QWidget;
    listsPanel->setLayout(column);
    listsPanel->setFixedWidth(kListColumnWidth);

    m_surface = new SignalSurface(m_layout);
    m_surfaceScroll = new QScrollArea;
    m_surfaceScroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_surfaceScroll->setAccessibleName(QStringLiteral("Signal surface"));
    m_surfaceScroll->setWidget(m_surface);

    auto *centre = new QVBoxLayout;
    centre->addWidget(makeViewPanel());
    centre->addWidget(m_surfaceScroll, 1);

    m_cvPanel = new AspectCvPanel(m_cvModel, prompts, this);
    auto *right = new QVBoxLayout;
    m_signalPanel = new SignalPanel(m_layout, prompts);
    right->addWidget(m_signalPanel);
    right->addWidget(m_cvPanel, 1);
    auto *rightPanel = new QWidget;
    rightPanel->setLayout(right);
    rightPanel->setFixedWidth(kPanelWidth);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(listsPanel);
    layout->addLayout(centre, 1);
    layout->addWidget(rightPanel);
    // Moving the panel into the page turned its tab ring; its reading order is set again.
    setTabChain(m_cvPanel->tabStops());

    // The interval comes from the light engine's tick; the timer is only started by setSimulating
    // and showEvent.
    m_simulationTimer.setInterval(LightEngine::kTickMs);
    connect(&m_simulationTimer, &QTimer::timeout, this, &LedSignePage::simulationTick);
    connect(m_families, &QListWidget::currentRowChanged, this, &LedSignePage::showFamily);
    connect(m_signalModels, &QListWidget::currentRowChanged, this, &LedSignePage::chooseModel);
    connect(m_surface, &SignalSurface::signalReleased, this, &LedSignePage::showSignal);
    connect(m_surface, &SignalSurface::dropRequested, this, &LedSignePage::addSignalAt);
    connect(m_surface, &SignalSurface::addRequested, this, &LedSignePage::addSignalAt);
    connect(m_surface, &SignalSurface::deleteRequested, this, &LedSignePage::deleteCurrentSignal);
    connect(m_cvPanel, &AspectCvPanel::modified, this, [this] { m_layout.setModified(true); });
    connect(m_signalPanel, &SignalPanel::rebuildRequested, this, &LedSignePage::rebuildCv);
    connect(m_signalPanel, &SignalPanel::controllerRequested, this,
            &LedSignePage::chooseController);
}

QWidget *LedSignePage::makeViewPanel()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The three buttons are made in one loop, each wired to its handler through a member pointer.
    for (auto [caption, name, handler] :
         {std::tuple{tr("New"), "New", &LedSignePage::newProject},
          std::tuple{tr("Save"), "Save", &LedSignePage::saveProject},
          std::tuple{tr("Load"), "Load", &LedSignePage::loadProject}}) {
        auto *button = makeNamedButton(caption, QLatin1String(name), this);
        connect(button, &QPushButton::clicked, this, handler);
        row->addWidget(button);
    }
    m_toGrid = new QCheckBox(tr("ToGrid"));
    m_toGrid->setObjectName(QStringLiteral("ToGrid"));
    // Checked to match the editor, which snaps to the grid from the start.
    m_toGrid->setChecked(true);
    connect(m_toGrid, &QCheckBox::toggled, this,
            [this](bool on) { m_surface->editor().setSnapsToGrid(on); });
    row->addWidget(m_toGrid);

    m_aspectChooser = new QComboBox;
    m_aspectChooser->setObjectName(QStringLiteral("AspectChooser"));
    m_aspectChooser->setAccessibleName(tr("Aspect"));
    // Index 0 is "All/Outline" and index n is Aspect n, the numbering the surface's selected
    // aspect uses.
    m_aspectChooser->addItem(tr("All/Outline"));
    for (int aspect = 1; aspect <= kMaxAspects; ++aspect)
        m_aspectChooser->addItem(QStringLiteral("Aspect%1").arg(aspect));
    connect(m_aspectChooser, &QComboBox::currentIndexChanged, this, &LedSignePage::chooseAspect);
    row->addWidget(m_aspectChooser);

    m_simulate = makeNamedButton(tr("Simulate"), QStringLiteral("Simulate"), this);
    // toggled drives setSimulating both ways, including when loadProject unchecks the button.
    m_simulate->setCheckable(true);
    connect(m_simulate, &QPushButton::toggled, this, &LedSignePage::setSimulating);
    row->addWidget(m_simulate);
    row->addStretch(1);
    auto *panel = new QWidget;
    panel->setLayout(row);
    return panel;
}

void LedSignePage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Frames nobody sees cost a few percent of a core; the simulation resumes when shown.
    m_simulationTimer.stop();
}

void LedSignePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The timer restarts only when the surface is still in simulation mode.
    if (m_surface->isSimulating())
        m_simulationTimer.start();
    // The first view shows the controller, which sits at the bottom centre of the surface.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Queued, so the scroll area has its final size.
        QTimer::singleShot(0, this, [this] {
            const QPoint home = m_surface->controllerHome();
            // The margins ask for half the viewport's width around the controller, so it lands
            // near the horizontal centre.
            m_surfaceScroll->ensureVisible(home.x(), home.y(),
                                           m_surfaceScroll->viewport()->width() / 2,
                                           SignalSurface::kControllerRise * 2);
        });
    }
}

void LedSignePage::setCvTableWriter(CvTableWriter *writer)
{
    m_cvPanel->setCvTableWriter(writer);
}

void LedSignePage::reloadLists()
{
    // The entries point into the libraries: drop them all before anything else.
    const QSignalBlocker blockModels(m_signalModels);
    // Blocked, so clearing the list sends no row change into chooseModel.
    m_signalModels->clear();
    if (m_selectedItem) {
        m_selectedItem = nullptr;
        emit selectedItemChanged(nullptr);
    }
    {
        // Refilled while blocked; the signals are back on before setCurrentRow(0), so showFamily
        // fills the model list.
        const QSignalBlocker blockFamilies(m_families);
        m_families->clear();
        m_families->addItems(m_libraries.names());
    }
    if (m_families->count() > 0)
        m_families->setCurrentRow(0);
}

void LedSignePage::showFamily(int row)
{
    // Row -1 from a cleared list, or a row past the libraries, is ignored.
    if (row < 0 || row >= m_libraries.size())
        return;
    // Blocked so filling sends no row change; the selected item stays as it was.
    const QSignalBlocker blockModels(m_signalModels);
    fillItemList(m_libraries.at(row), *m_signalModels);
}

void LedSignePage::chooseModel(int row)
{
    GrcItem *item = grcItemOf(m_signalModels->item(row));
    // selectedItemChanged fires only when the item really changes.
    if (!item || item == m_selectedItem)
        return;
    m_selectedItem = item;
    emit selectedItemChanged(item);
}

void LedSignePage::addSignalAt(QPoint position)
{
    if (!m_selectedItem)
        return;
    // The family name comes from the item's owner library, empty when it has none.
    const QString family = m_selectedItem->owner ? m_selectedItem->owner->name : QString();
    const std::optional<int> slot = m_layout.addSignal(*m_selectedItem, family, position);
    // addSignal gives no slot when all eight places are in use.
    if (!slot) {
        m_prompts.message(tr("All eight signal places are in use. Delete a signal first."));
        return;
    }
    // Pending events run before the signal panel shows the new signal.
    QCoreApplication::processEvents();
    showSignal(*slot);
    m_surface->update();
}

void LedSignePage::deleteCurrentSignal()
{
    // The current slot may be empty; then only the surface repaints.
    const int slot = m_layout.currentSignal();
    if (m_layout.signalAt(slot)) {
        m_layout.deleteSignal(slot);
        // The signal panel is cleared only when it shows the deleted slot.
        if (slot == m_signalPanel->lastShownSignal())
            m_signalPanel->showNoSignal();
    }
    m_surface->update();
}

void LedSignePage::showSignal(int slot)
{
    m_signalPanel->showSignal(slot);
}

void LedSignePage::rebuildCv()
{
    // The layout is marked modified even if StartCV turns out unreadable below.
    m_layout.setModified(true);
    // Unwired pads are reported one message at a time but do not stop the rebuild.
    for (const QString &message : m_layout.unwiredPadMessages())
        m_prompts.message(message);
    m_layout.buildAspectRows();
    // The last good StartCV is kept for an empty field; a bad one leaves the CV rows as they were.
    const std::optional<int> startCv = m_cvPanel->readStartCv(m_startCv);
    if (!startCv)
        return;
    m_startCv = *startCv;
    m_cvModel.rebuild(m_layout, m_startCv);
}

void LedSignePage::chooseController(int outputs)
{
    // Choosing the present type does nothing.
    if (m_layout.controller().outputs() == outputs)
        return;
    // Recreating fails while signals are placed; the panel is then turned back to the current
    // type.
    if (!m_layout.recreateController(m_surface->controllerHome(), outputs)) {
        m_prompts.message(tr("To change Controller type, First Delete all Signals"));
        m_signalPanel->showControllerType(m_layout.controller().outputs());
        return;
    }
    m_surface->update();
}

void LedSignePage::chooseAspect(int index)
{
    const int rows = m_cvModel.aspectRowCount();
    // Without aspect rows the selection is not passed to the surface.
    if (rows > 0) {
        m_surface->setSelectedAspect(index);
        // Each aspect takes four bytes starting at 4 * (index - 1): Aspect 3 starts at byte 8.
        const std::optional<AspectCvBytes> bytes = m_cvModel.aspectBytesFrom(4 * (index - 1));
        // With 12 aspect rows, Aspects 1..3 reach the engine; others only repaint.
        if (index >= 1 && index <= rows / 4 && bytes) {
            // The timer is paused while the engine takes the aspect and restarts only if it was
            // running.
            const bool running = m_simulationTimer.isActive();
            m_simulationTimer.stop();
            m_engine.applyAspect(bytes->enable, bytes->aspect, bytes->flash);
            if (running)
                m_simulationTimer.start();
        }
    }
    m_surface->update();
}

void LedSignePage::setSimulating(bool on)
{
    if (!on) {
        m_surface->setSimulating(false);
        m_simulationTimer.stop();
        m_surface->update();
        return;
    }
    // The engine starts from the model's maximum intensities before any aspect is applied.
    m_engine.start(m_cvModel.maxIntensityValues());
    for (int slot = 1; slot <= SignalLayout::kSlots; ++slot) {
        const Signal *signal = m_layout.signalAt(slot);
        if (!signal)
            continue;
        // Each signal starts on its first aspect.
        if (const auto bytes = m_cvModel.aspectBytesFrom(4 * signal->aspectOffset()))
            m_engine.applyAspect(bytes->enable, bytes->aspect, bytes->flash);
    }
    {
        // Blocked, so moving the chooser to Aspect1 does not run chooseAspect.
        const QSignalBlocker block(m_aspectChooser);
        m_aspectChooser->setCurrentIndex(1);
    }
    m_surface->setSelectedAspect(1);
    m_surface->setSimulating(true);
    // The first frame is computed at once rather than one interval later.
    simulationTick();
    QCoreApplication::processEvents();
    // Started after the first frame is shown, so a slow repaint cannot slip a second tick in.
    m_simulationTimer.start();
}

void LedSignePage::simulationTick()
{
    // Nothing happens outside simulation or while "All/Outline" is chosen.
    if (!m_surface->isSimulating() || m_aspectChooser->currentIndex() < 1)
        return;
    m_engine.tick();
    m_layout.applyLightColours(m_engine);
    m_surface->update();
}

bool LedSignePage::mayDiscardChanges()
{
    // The question is asked only when the layout has unsaved changes.
    return !m_layout.isModified() || m_prompts.askYesNo(tr("Continue Without Saving"));
}

void LedSignePage::newProject()
{
    if (!mayDiscardChanges())
        return;
    // The CV rows are rebuilt from the emptied layout.
    m_layout.clear();
    m_signalPanel->showNoSignal();
    rebuildCv();
    m_surface->update();
}

void LedSignePage::saveProject()
{
    const QString name =
        m_prompts.saveFileName(QLatin1String(kProjectFilter), QStringLiteral("spj"));
    if (name.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file in place.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(ProjectFile::encode(ProjectFile::contentsOf(m_layout))) < 0 || !file.commit()) {
        // On failure the layout stays marked modified.
        m_prompts.message(tr("The signal project could not be saved."), file.errorString());
        return;
    }
    m_layout.setModified(false);
}

void LedSignePage::loadProject()
{
    // Asked before anything changes; a file that cannot be read leaves the project as it is.
    if (!mayDiscardChanges())
        return;
    // Pending events run after the question and before the file dialog opens.
    QCoreApplication::processEvents();
    const QString name = m_prompts.openFileName(QLatin1String(kProjectFilter), {});
    if (name.isEmpty())
        return;
    QFile file(name);
    // A missing or unopenable file returns without a message.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // The result holds either a ReadError or the ProjectContents.
    const auto decoded = ProjectFile::decode(file.readAll());
    if (const auto *error = std::get_if<ProjectFile::ReadError>(&decoded)) {
        if (error->wrongType)
            m_prompts.message(QStringLiteral("Incorrect file type!!!"));
        else
            m_prompts.message(tr("The signal project could not be loaded: %1.").arg(error->reason));
        return;
    }
    // Unchecking the button stops the simulation through setSimulating(false).
    if (m_surface->isSimulating())
        m_simulate->setChecked(false);
    const ProjectContents &contents = std::get<ProjectContents>(decoded);
    for (const QString &message : ProjectFile::apply(contents, m_libraries, m_layout))
        m_prompts.message(message);
    m_signalPanel->showControllerType(m_layout.controller().outputs());
    // The old aspect rows belong to the previous layout and are dropped; they are rebuilt on the
    // next rebuild request.
    m_cvModel.clearAspectRows();
    m_layout.setModified(true);
    // The loaded current slot is shown when it holds a signal.
    if (m_layout.signalAt(m_layout.currentSignal()))
        showSignal(m_layout.currentSignal());
    else
        m_signalPanel->showNoSignal();
    m_surface->update();
}
