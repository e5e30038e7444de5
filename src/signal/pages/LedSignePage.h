#pragma once

#include "AspectCvModel.h"
#include "LightEngine.h"
#include "SignalLayout.h"

#include <QTimer>
#include <QWidget>

class AspectCvPanel;
class CvTableWriter;
class GrcItem;
class GrcLibraries;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QScrollArea;
class SignalPanel;
class SignalSurface;
class UserPrompts;

// The "Led Signe" page: the library lists, the surface with the signals and the controller, the
// signal panel, simulation, project files and the aspect CV grids.
class LedSignePage : public QWidget
{
    Q_OBJECT

public:
    LedSignePage(GrcLibraries &libraries, UserPrompts &prompts, QWidget *parent = nullptr);

    // The CV table "Write to CV" fills (the CV page's); without one "Write to CV" does nothing.
    void setCvTableWriter(CvTableWriter *writer);

    // Fills "Families" from the loaded libraries and shows the first family's models.
    void reloadLists();

    // The library item last chosen in "Signal Models", or none.
    GrcItem *selectedItem() const { return m_selectedItem; }

    // Places the chosen model at a surface position; refuses a ninth signal with a message.
    void addSignalAt(QPoint position);
    void deleteCurrentSignal();
    void showSignal(int slot);
    void rebuildCv();
    void newProject();
    void saveProject();
    void loadProject();
    // One step of the light simulation (the 16 ms timer calls it).
    void simulationTick();

    SignalLayout &layout() { return m_layout; }
    const LightEngine &lightEngine() const { return m_engine; }
    QListWidget *familiesList() const { return m_families; }
    QListWidget *signalModelsList() const { return m_signalModels; }
    SignalSurface *surface() const { return m_surface; }
    // Whether simulation frames are being drawn: only while simulating and on screen.
    bool isAnimating() const { return m_simulationTimer.isActive(); }
    // The aspect and controller CV rows the grids show and the simulation lights.
    AspectCvModel &cvModel() { return m_cvModel; }
    AspectCvPanel *cvPanel() const { return m_cvPanel; }

signals:
    void selectedItemChanged(GrcItem *item);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeViewPanel();
    void showFamily(int row);
    void chooseModel(int row);
    void chooseController(int outputs);
    void chooseAspect(int index);
    void setSimulating(bool on);
    bool mayDiscardChanges();

    GrcLibraries &m_libraries;
    UserPrompts &m_prompts;
    SignalLayout m_layout;
    AspectCvModel m_cvModel;
    LightEngine m_engine;
    QTimer m_simulationTimer;
    QListWidget *m_families;
    QListWidget *m_signalModels;
    SignalSurface *m_surface;
    QScrollArea *m_surfaceScroll;
    AspectCvPanel *m_cvPanel;
    SignalPanel *m_signalPanel;
    QCheckBox *m_toGrid;
    QComboBox *m_aspectChooser;
    QPushButton *m_simulate;
    GrcItem *m_selectedItem = nullptr;
    int m_startCv = 129;
    bool m_shownOnce = false;
};
