/*
 * Builds the main window around one link, status, power switch and poll, creates the six pages
 * that share them, and runs the start-up, reconnect and shut-down sequences. The link is handed
 * between pages by reserving it: the firmware page reserves it and stops the poll, and leaving
 * that page releases it. A port error latched by the link closes the port and starts a timer that
 * retries the same port name each second. The constructor opens no port; connectProgrammer does
 * that, and closing the window runs shutDown once, which writes the settings and lets the port go.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "AccessoryPage.h"
#include "AppSettings.h"
#include "CvFile.h"
#include "CvPage.h"
#include "CvTableSink.h"
#include "DeviceStatus.h"
#include "FirmwarePage.h"
#include "GrcLibraries.h"
#include "KeyboardControl.h"
#include "LedSignePage.h"
#include "LinkClock.h"
#include "LocomotivePage.h"
#include "PageLog.h"
#include "PortCatalog.h"
#include "PortDiagnosis.h"
#include "PortSelector.h"
#include "PortSetupDialog.h"
#include "ProgrammerLink.h"
#include "SpeedCurvePage.h"
#include "StatusPanels.h"
#include "StatusPoll.h"
#include "TrackPower.h"
#include "UserPrompts.h"
#include "WireView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace {

const QString kWindowTitle = QStringLiteral("Zub Programmer v 04.01");
constexpr QSize kInitialSize(1012, 746);
constexpr int kUpdateCheckDelayMs = 1000;

enum PageIndex {
    LocomotivePageIndex,
    AccessoryPageIndex,
    CvPageIndex,
    CurvePageIndex,
    SignalPageIndex,
    FirmwarePageIndex
};

} // namespace

MainWindow::MainWindow(const MainWindowServices &services, AppSettings &settings, QWidget *parent)
    : QMainWindow(parent), m_services(services), m_settings(settings)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(kWindowTitle);
    resize(kInitialSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_status = std::make_unique<DeviceStatus>();
    m_link = std::make_unique<ProgrammerLink>(services.port, services.clock);
    connect(m_link.get(), &ProgrammerLink::portErrorLatched, this, &MainWindow::onPortLost);
    m_reconnect = new QTimer(this);
    m_reconnect->setInterval(kReconnectIntervalMs);
    connect(m_reconnect, &QTimer::timeout, this, &MainWindow::tryReconnect);
    m_libraries = std::make_unique<GrcLibraries>();
    m_locoLog = new PageLog(tr("Decoder Log"), this);
    m_accessoryLog = new PageLog(tr("Accessory Log"), this);
    m_cvLog = new PageLog(tr("CV Log"), this);
    m_firmwareLog = new PageLog(tr("Firmware Log"), this);
    // TrackPower and StatusPoll take references to the link and the status made above, so this
    // order must stay.
    m_power = std::make_unique<TrackPower>(*m_link, *m_status);
    m_poll = std::make_unique<StatusPoll>(*m_link, *m_status);
    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("Timer4"));
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(kUpdateCheckDelayMs);
    // Single shot: one second after being started it runs autoUpdateCheck once.
    connect(m_updateTimer, &QTimer::timeout, this, &MainWindow::autoUpdateCheck);

    // Pages come first, since readSettings hands values to the speed curve page and the CV file is
    // loaded into the CV page's table.
    createPages();
    readSettings();
    m_services.clock.pump();
    m_cvPage->loadAtStartUp(m_settings.values().cvName, m_services.programDir);
}

MainWindow::~MainWindow()
{
    // The filter was installed on the application, which outlives this window, so it is removed
    // before the window's children, the filter among them, are destroyed.
    if (m_keyboard)
        qApp->removeEventFilter(m_keyboard);
}

void MainWindow::createPages()
{
    UserPrompts &prompts = m_services.prompts;
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    m_locoPage = new LocomotivePage(*m_link, *m_status, *m_power, prompts, *m_locoLog);
    m_accessoryPage = new AccessoryPage(*m_link, *m_status, *m_power, prompts, *m_accessoryLog);
    // The lambdas read each page's address when called, so the CV page always sees the address
    // currently entered.
    DecoderAddresses addresses{[this] { return m_locoPage->address(); },
                               [this] { return m_accessoryPage->address(); }};
    m_cvPage = new CvPage(*m_link, *m_status, *m_power, *m_poll, prompts, *m_cvLog, addresses);
    m_curvePage = new SpeedCurvePage(m_cvPage->table(), prompts);
    m_signalPage = new LedSignePage(*m_libraries, prompts);
    m_signalPage->setCvTableWriter(new CvTableSink(m_cvPage->table()));
    m_firmwarePage = new FirmwarePage(*m_link, *m_status, *m_power, prompts, *m_firmwareLog);
    connect(m_firmwarePage, &FirmwarePage::comSetupRequested, this, &MainWindow::portSetup);
    connect(m_firmwarePage, &FirmwarePage::aboutRequested, this, &MainWindow::showAbout);

    m_pages->addTab(m_locoPage, tr("Multi-function Decoder"));
    m_pages->addTab(m_accessoryPage, tr("Accessory Decoder"));
    m_pages->addTab(m_cvPage, tr("CV Operation"));
    m_pages->addTab(m_curvePage, tr("Speed Curve"));
    m_pages->addTab(m_signalPage, tr("Led Signe"));
    m_pages->addTab(m_firmwarePage, tr("Firmware"));
    // The signal page is hidden until the View menu's checkable action shows it.
    m_pages->setTabVisible(SignalPageIndex, false);
    setCentralWidget(m_pages);

    // Connected by signal name, so one loop covers four unrelated page classes; each page's
    // request closes the window and so runs closeEvent.
    for (QObject *page :
         {static_cast<QObject *>(m_locoPage), static_cast<QObject *>(m_accessoryPage),
          static_cast<QObject *>(m_cvPage), static_cast<QObject *>(m_firmwarePage)})
        connect(page, SIGNAL(closeRequested()), this, SLOT(close()));
    connect(m_curvePage, &SpeedCurvePage::cvRangeWritten, m_cvPage, &CvPage::setRange);
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::onPageShown);

    // Keys reach the locomotive page only while it is the current tab.
    m_keyboard = new KeyboardControl(
        *m_locoPage, [this] { return m_pages->currentWidget() == m_locoPage; }, this);
    qApp->installEventFilter(m_keyboard);

    auto *status = new StatusPanels(*m_status, this);
    statusBar()->addWidget(status, 1);
    statusBar()->setSizeGripEnabled(false);

    QMenu *view = menuBar()->addMenu(tr("&View"));
    m_showSignalPage = view->addAction(tr("&Signal Configurator Page"));
    m_showSignalPage->setCheckable(true);
    connect(m_showSignalPage, &QAction::toggled, this, &MainWindow::setSignalPageVisible);
    createWireView(view);
}

void MainWindow::createWireView(QMenu *viewMenu)
{
    // Without a traced port there is no dock and no Wire entry in the View menu.
    if (!m_services.wire)
        return;
    auto *dock = new QDockWidget(tr("Wire"), this);
    dock->setObjectName(QStringLiteral("WireDock"));
    auto *wire = new WireView(*m_services.wire, m_services.prompts, dock);
    dock->setWidget(wire);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();
    QAction *show = dock->toggleViewAction();
    show->setText(tr("&Wire"));
    // Watching costs the link nothing while the view is closed.
    connect(show, &QAction::toggled, wire, &WireView::setCapturing);
    viewMenu->addAction(show);
}

void MainWindow::setSignalPageVisible(bool visible)
{
    m_pages->setTabVisible(SignalPageIndex, visible);
    // Keeps the menu check in step when called from outside; setting the value it already has
    // emits no toggled, so there is no loop.
    m_showSignalPage->setChecked(visible);
    if (visible)
        m_pages->setCurrentIndex(SignalPageIndex);
}

void MainWindow::readSettings()
{
    const AppSettings::Values &values = m_settings.values();
    m_services.prompts.setOpenDialogDir(values.initDir);
    // A port given for this run takes the place of the remembered one; shutDown keeps it out of
    // the settings.
    m_portName = m_services.portOverride.isEmpty() ? values.comPort : m_services.portOverride;
    m_curvePage->setSpeedValues(values.speed);
    const QString resetFile = QDir(m_services.programDir).filePath(AppSettings::kResetFileName);
    // The reset file is read each time the page asks, not now, so edits to it show without a
    // restart.
    m_curvePage->setResetValuesSource(
        [resetFile] { return AppSettings::readSpeedValues(resetFile); });
}

void MainWindow::reportStartUpProblems()
{
    UserPrompts &prompts = m_services.prompts;
    if (const std::optional<SettingsProblem> &problem = m_settings.readProblem())
        prompts.message(problem->message());
    const CvFile::StartUpSource cvSource =
        CvFile::startUpSource(m_settings.values().cvName, m_services.programDir);
    if (const std::optional<QString> missing = cvSource.missingMessage())
        prompts.message(*missing);
}

void MainWindow::connectProgrammer()
{
    // A request to end the program may have come while a start-up box was up.
    if (m_shutDownDone)
        return;
    ProgrammerLink &link = *m_link;
    bool opened = link.openPort(m_portName);
    // A port that will not open may be swapped for another one from the box that says so.
    while (!opened && showOpenFailure() && choosePort() && !m_shutDownDone)
        opened = link.openPort(m_portName);
    // Checked again because each failure box and the port dialog run an event loop in which a
    // close may have happened.
    if (opened && !m_shutDownDone) {
        m_poll->start();
        logVersion(link.requestVersion(), *m_firmwareLog);
        if (!link.isProgrammerConnected())
            m_services.prompts.message(QStringLiteral("Programmer not attached!!!"));
        else
            m_firmwareLog->addLine(QStringLiteral("Programmer Connected"));
        // The update check is armed only when a port opened.
        m_updateTimer->start();
    }
    // Signal libraries load whether or not a port opened.
    loadSignalLibraries();
}

void MainWindow::autoUpdateCheck()
{
    ProgrammerLink &link = *m_link;
    // Stopped here too, because portSetup calls this directly while the timer may still be
    // pending.
    m_updateTimer->stop();
    // The link is reserved and the poll stopped before the firmware exchange, so no status request
    // is interleaved with it.
    link.setReserved(true);
    m_poll->stop();
    m_services.clock.pump();
    m_firmwarePage->autoUpdateCheck(m_silentSameVersion);
    // The firmware page keeps the link while it shows; elsewhere the poll takes over again.
    if (m_pages->currentIndex() != FirmwarePageIndex) {
        link.setReserved(false);
        if (!link.isPortFailed())
            m_poll->start();
    }
    // Only the first check after start-up, and checks from portSetup, keep equal versions quiet.
    m_silentSameVersion = false;
}

bool MainWindow::choosePort()
{
    ProgrammerLink &link = *m_link;
    PortSettings current;
    current.portName = m_portName;
    QList<PortCatalog::Entry> ports = PortCatalog().availableEntries();
    // The simulated Programmer is always offered, after the ports found on the system.
    ports.append(PortSetupDialog::simulatedEntry(PortSelector::kSimulatedPortName));
    PortSetupDialog dialog(current, ports, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const PortSettings chosen = dialog.settings();
    if (chosen.portName != m_portName) {
        // A port chosen here is the one to remember, whatever the command line said.
        m_portName = chosen.portName;
        m_services.portOverride.clear();
        // The old port is closed so the caller's open uses the new name; until then the link
        // reports the port closed.
        link.closePort();
    }
    // A rate only reaches a port that is still open, which here means the name was not changed.
    if (link.port().isOpen())
        link.port().setBaudRate(chosen.baudRate);
    return true;
}

void MainWindow::portSetup()
{
    ProgrammerLink &link = *m_link;
    // The dialog's answer is not checked: if it was cancelled and the port is still open, the loop
    // below is skipped and detection runs on the open port.
    choosePort();
    // Each port that will not open offers the dialog again, until one does or the user stops.
    while (!link.port().isOpen() && !link.openPort(m_portName)) {
        link.setProgrammerConnected(false);
        if (!showOpenFailure() || !choosePort() || m_shutDownDone)
            return;
    }
    // Cleared so the version request below decides afresh whether a Programmer answers.
    link.setProgrammerConnected(false);
    logVersion(link.requestVersion(), *m_firmwareLog);
    if (!link.isProgrammerConnected()) {
        m_services.prompts.message(QStringLiteral("Programmer not attached!!!"));
        return;
    }
    m_firmwareLog->addLine(QStringLiteral("Programmer Connected"));
    // The update check here stays quiet on equal versions, and the flag is reset so later checks
    // ask.
    m_silentSameVersion = true;
    autoUpdateCheck();
    m_silentSameVersion = false;
}

void MainWindow::showAbout()
{
    AboutDialog about(this);
    about.exec();
}

bool MainWindow::showOpenFailure()
{
    const std::optional<SerialPort::OpenError> error = m_link->lastOpenError();
    // When no open error was recorded, the detail line is empty.
    const QString advice = error ? PortDiagnosis().explain(m_portName, *error).text() : QString();
    return m_services.prompts.messageOffering(
        QStringLiteral("Wrong Programmer ComPort selection!!!, try other port"), advice,
        QStringLiteral("Com. Setup"));
}

void MainWindow::onPortLost()
{
    // Every later failure is the same loss: one line, no box. After the close sequence the
    // port was let go on purpose.
    if (m_portLost || m_shutDownDone)
        return;
    // Cleared only when tryReconnect opens the port again.
    m_portLost = true;
    ProgrammerLink &link = *m_link;
    // Letting go of the device lets it come back under its own name.
    link.closePort();
    link.setProgrammerConnected(false);
    // Buttons stay usable and their exchanges refuse at once; the firmware page keeps its hold.
    if (m_shownPage != FirmwarePageIndex)
        link.setReserved(false);
    m_status->showProgrammerLost();
    m_firmwareLog->addLine(QStringLiteral("Programmer port lost: %1").arg(m_portName));
    // The timer keeps running, one try per interval, until tryReconnect succeeds or shutDown stops
    // it.
    m_reconnect->start();
}

bool MainWindow::isReconnecting() const
{
    // True from a port loss until the port reopens or shut-down stops the timer.
    return m_reconnect->isActive();
}

void MainWindow::tryReconnect()
{
    ProgrammerLink &link = *m_link;
    // On the firmware page a busy link does not hold back the reopen; elsewhere it does.
    const bool onFirmwarePage = m_shownPage == FirmwarePageIndex;
    // An operation still ending, or the close sequence, has the link: next time.
    if (m_shutDownDone || (!onFirmwarePage && link.isLinkBusy()))
        return;
    // A device file that is not there needs no open to tell.
    const QFileInfo device(m_portName);
    // For example, an unplugged "/dev/ttyUSB0" is skipped without an open, while a name such as
    // "COM3" is not an absolute path and is always tried.
    if (device.isAbsolute() && !device.exists())
        return;
    if (!link.openPort(m_portName))
        return;
    m_reconnect->stop();
    m_portLost = false;
    m_firmwareLog->addLine(QStringLiteral("Programmer port back: %1").arg(m_portName));
    // The firmware page keeps the link; the poll comes back when it is left.
    if (!onFirmwarePage)
        m_poll->start();
    logVersion(link.requestVersion(), *m_firmwareLog);
    if (link.isProgrammerConnected())
        m_firmwareLog->addLine(QStringLiteral("Programmer Connected"));
}

void MainWindow::loadSignalLibraries()
{
    const QStringList problems = loadLibrariesBelow(*m_libraries, m_services.libraryFolders);
    for (const QString &problem : problems)
        m_services.prompts.message(problem);
    m_signalPage->reloadLists();
}

void MainWindow::onPageShown(int index)
{
    ProgrammerLink &link = *m_link;
    // Read before m_shownPage changes, for the release at the end.
    const bool leftFirmwarePage = m_shownPage == FirmwarePageIndex;
    m_shownPage = index;
    if (index == LocomotivePageIndex) {
        // Back on the locomotive page, the poll restarts and the link is released only when a
        // Programmer is connected.
        if (link.isProgrammerConnected()) {
            m_poll->start();
            link.setReserved(false);
        }
    } else if (index == FirmwarePageIndex) {
        link.setReserved(true);
        m_poll->stop();
        // With a Programmer attached, track power is switched off with events pumped around it,
        // then a 100 ms pause follows before the firmware page talks.
        if (link.isProgrammerConnected()) {
            link.clock().pump();
            m_power->powerOff();
            link.clock().pump();
            link.clock().sleep(100);
        }
    }
    // Without a Programmer nothing released the link the firmware page took; the poll stays as
    // the handover left it, but the other pages' buttons (CV files among them) must work again.
    if (leftFirmwarePage && index != FirmwarePageIndex)
        link.setReserved(false);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A flash must close its bootloader while the port is still open: the page cancels it and
    // closes the window once it has ended.
    if (m_firmwarePage->isWriting()) {
        m_firmwarePage->cancelToClose();
        event->ignore();
        return;
    }
    // Closing again while the shut-down exchanges pump events must not run them twice.
    if (!m_shutDownDone) {
        m_shutDownDone = true;
        shutDown();
    }
    event->accept();
}

void MainWindow::shutDown()
{
    ProgrammerLink &link = *m_link;
    LinkClock &clock = link.clock();
    // Nothing new may start while the last exchanges run.
    setEnabled(false);
    m_reconnect->stop();
    link.setCancelRequested(true);
    if (link.isProgrammerConnected()) {
        m_power->powerOff();
        link.setCancelRequested(true);
        clock.pump();
    }
    m_poll->stop();
    // Give the Programmer time to settle, without freezing the window.
    link.pauseMs(kShutdownWaitMs);
    // A purge and a close are only tried on a port that has not failed.
    if (!link.isPortFailed())
        link.purge(true, true);

    // Stays empty when no file was opened this run.
    std::optional<QString> initDir;
    const QString lastFile = m_services.prompts.lastOpenedFile();
    if (!lastFile.isEmpty())
        initDir = QDir::toNativeSeparators(QFileInfo(lastFile).absolutePath());
    // With a port override the stored port is written back unchanged: run with "SIM" while the
    // settings hold "COM7" and "COM7" is written. A port chosen in Com. Setup cleared the
    // override, so that port is written.
    const QString port =
        m_services.portOverride.isEmpty() ? m_portName : m_settings.values().comPort;
    // A write problem is shown as a message before the port is closed.
    if (const std::optional<SettingsProblem> problem =
            m_settings.write(initDir, port, m_cvPage->cvFileName()))
        m_services.prompts.message(problem->message());

    if (!link.isPortFailed())
        link.closePort();
}
