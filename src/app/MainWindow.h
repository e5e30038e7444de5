#pragma once

#include "DeviceSession.h"

#include <QMainWindow>

#include <memory>

class AccessoryPage;
class AppSettings;
class CvPage;
class FirmwarePage;
class KeyboardControl;
class LedSignePage;
class LinkClock;
class LocomotivePage;
class PageLog;
class QMenu;
class QTabWidget;
class QTimer;
class SerialPort;
class SpeedCurvePage;
class GrcLibraries;
class TracingPort;
class UserPrompts;

// What the window runs on: the port, the clock and the prompts are real in the program and
// doubles in the tests.
struct MainWindowServices
{
    SerialPort &port;
    LinkClock &clock;
    UserPrompts &prompts;
    // The program's folder: "default.ccv", "ZUB_Programmer.INI" and "Data/" are looked up here.
    QString programDir;
    // Folders whose "Data" folder holds signal libraries.
    QStringList libraryFolders;
    // Used for this run instead of the settings' port, and not written back.
    QString portOverride;
    // The port above as the Wire view watches it; none: no Wire view.
    TracingPort *wire = nullptr;
};

// TForm2: composes the pages around the shared link state, runs start-up and shut-down and
// hands the link between the pages.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kShutdownWaitMs = 2000;
    // After the firmware page switched the power off.
    static constexpr int kFirmwarePageSettleMs = 100;
    // How often a lost port is looked for: often enough to feel immediate, cheap while away.
    static constexpr int kReconnectIntervalMs = 1000;

    MainWindow(const MainWindowServices &services, AppSettings &settings,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // What went wrong reading the settings or finding the remembered CV file, told once.
    void reportStartUpProblems();
    // The start-up steps that talk to the port: open, detect, poll, load the signal libraries.
    void connectProgrammer();
    void setSignalPageVisible(bool visible);
    // Re-opens a lost port once its device is back, detects the Programmer again and resumes
    // the poll (the reconnect timer's handler).
    void tryReconnect();
    bool isReconnecting() const;

    DeviceSession &session() { return *m_session; }
    ProgrammerLink &link() { return m_session->link(); }
    DeviceStatus &status() { return m_session->status(); }
    StatusPoll &poll() { return m_session->poll(); }
    QTabWidget &pages() { return *m_pages; }
    LocomotivePage &locomotivePage() { return *m_locoPage; }
    AccessoryPage &accessoryPage() { return *m_accessoryPage; }
    CvPage &cvPage() { return *m_cvPage; }
    SpeedCurvePage &speedCurvePage() { return *m_curvePage; }
    FirmwarePage &firmwarePage() { return *m_firmwarePage; }
    PageLog &firmwareLog() { return *m_firmwareLog; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createPages();
    void createWireView(QMenu *viewMenu);
    void readSettings();
    void onPageShown(int index);
    // Timer4 and "Com. Setup": offers the embedded firmware to the Programmer.
    void autoUpdateCheck();
    void portSetup();
    // The "Com. Setup" dialog; false when it was cancelled. A new port is closed until opened.
    bool choosePort();
    void showAbout();
    void onPortLost();
    // True when the user asked for "Com. Setup" from the box.
    bool showOpenFailure();
    void loadSignalLibraries();
    void shutDown();

    MainWindowServices m_services;
    AppSettings &m_settings;
    QString m_portName;
    int m_shownPage = 0;
    bool m_shutDownDone = false;
    // Equal versions end the automatic update check without a question.
    bool m_silentSameVersion = true;
    QTimer *m_updateTimer = nullptr;
    bool m_portLost = false;

    std::unique_ptr<DeviceSession> m_session;
    std::unique_ptr<GrcLibraries> m_libraries;
    PageLog *m_locoLog = nullptr;
    PageLog *m_accessoryLog = nullptr;
    PageLog *m_cvLog = nullptr;
    PageLog *m_firmwareLog = nullptr;

    QTabWidget *m_pages = nullptr;
    LocomotivePage *m_locoPage = nullptr;
    AccessoryPage *m_accessoryPage = nullptr;
    CvPage *m_cvPage = nullptr;
    SpeedCurvePage *m_curvePage = nullptr;
    LedSignePage *m_signalPage = nullptr;
    FirmwarePage *m_firmwarePage = nullptr;
    KeyboardControl *m_keyboard = nullptr;
    QAction *m_showSignalPage = nullptr;
    QTimer *m_reconnect = nullptr;
};
