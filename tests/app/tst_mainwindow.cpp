/*
 * Drives MainWindow end to end on a VirtualLinkClock, with a ProgrammerEmulator behind a
 * SimulatedPort by default, or a ScriptedPort, PortSelector or TracingPort put in where a test
 * needs failures, port choice or a view of the bytes. Prompts go to RecordingPrompts, so boxes are
 * counted and answered from queued answers instead of shown; settings live in a temporary folder
 * and are read back as INI after close. The tests cover the layout, connecting and polling, ports
 * that fail or come back, the firmware page taking the link, and the order of shutdown.
 */
#include "AppSettings.h"
#include "CvFile.h"
#include "CvPage.h"
#include "DeviceStatus.h"
#include "IniFile.h"
#include "LocomotivePage.h"
#include "MainWindow.h"
#include "PageLog.h"
#include "PortDiagnosis.h"
#include "PortSelector.h"
#include "PortSetupDialog.h"
#include "ProgrammerEmulator.h"
#include "ProgrammerLink.h"
#include "RecordingPrompts.h"
#include "ScriptedPort.h"
#include "SimulatedPort.h"
#include "StatusPoll.h"
#include "TracingPort.h"
#include "VirtualLinkClock.h"
#include "WireView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QString letters(const ProgrammerEmulator &emulator)
{
    // One letter per command, in the order the emulator received them, so three commands give a
    // string such as "VFR".
    QString sent;
    for (const ProgrammerEmulator::Command &command : emulator.commands())
        sent += QLatin1Char(command.letter);
    return sent;
}

QString iniValue(const QString &path, const QString &section, const QString &key)
{
    // A file that cannot be read or a missing key both give an empty string.
    const std::optional<IniFile> ini = IniFile::read(path);
    if (!ini)
        return {};
    return ini->value(section, key).value_or(QString());
}

// The window on a virtual clock, with the emulator behind the port unless a test swaps in a
// scripted port.
struct Bench
{
    // A null customPort makes open() use the simulated port in front of the emulator.
    explicit Bench(SerialPort *port = nullptr) : customPort(port)
    {
        // COM1 is passed to the settings here; tests that expect nothing new kept read COM1 back
        // from the file after close.
        settings = std::make_unique<AppSettings>(programDir(), QStringLiteral("COM1"));
    }

    QString programDir() const { return folder.path() + '/'; }
    QString settingsPath() const { return QDir(folder.path()).filePath(AppSettings::kFileName); }

    // The settings are read at each open, so a test writes its INI first; the port override
    // applies to this run and, as the close tests check, is not written back.
    MainWindow &open(const QString &portOverride = QStringLiteral("SIM"))
    {
        settings->read();
        SerialPort &port = customPort ? *customPort : simulated;
        window = std::make_unique<MainWindow>(
            MainWindowServices{
                port, clock, prompts, programDir(), {folder.path()}, portOverride, wire},
            *settings);
        return *window;
    }

    QTemporaryDir folder;
    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    // Members are destroyed in reverse order, so window goes first, before the ports, emulator and
    // clock it uses.
    SimulatedPort simulated{emulator, clock};
    SerialPort *customPort;
    // Left null, the window is given no TracingPort.
    TracingPort *wire = nullptr;
    RecordingPrompts prompts;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<MainWindow> window;
};

// Answers each "Com. Setup" dialog with the next port (an empty one cancels it).
class PortSetupAnswers
{
public:
    explicit PortSetupAnswers(QStringList ports) : m_ports(std::move(ports))
    {
        // Checks every 10 ms for a PortSetupDialog that is the active modal widget; any other
        // dialog is left alone.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    int shown() const { return m_shown; }

private:
    void answer()
    {
        auto *dialog = qobject_cast<PortSetupDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++m_shown;
        // Once the list runs out, each further dialog is cancelled as an empty entry would be.
        const QString port = m_ports.isEmpty() ? QString() : m_ports.takeFirst();
        if (port.isEmpty()) {
            dialog->reject();
            return;
        }
        // The port is typed into the dialog's combo box, found by its object name, before
        // accepting.
        dialog->findChild<QComboBox *>(QStringLiteral("portList"))->setEditText(port);
        dialog->accept();
    }

    QStringList m_ports;
    QTimer m_timer;
    int m_shown = 0;
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void windowLayout()
    {
        Bench bench;
        MainWindow &window = bench.open();
        // Checks the fixed title, object name and 1012 by 746 size, then the six page captions in
        // order.
        QCOMPARE(window.windowTitle(), QStringLiteral("Zub Programmer v 04.01"));
        QCOMPARE(window.objectName(), QStringLiteral("TForm2"));
        QCOMPARE(window.size(), QSize(1012, 746));
        QTabWidget &pages = window.pages();
        const QStringList captions{"Multi-function Decoder",
                                   "Accessory Decoder",
                                   "CV Operation",
                                   "Speed Curve",
                                   "Led Signe",
                                   "Firmware"};
        QCOMPARE(pages.count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(pages.tabText(i), captions.at(i));
        // The fifth page stays hidden until setSignalPageVisible(true).
        QVERIFY(!pages.isTabVisible(4));
        window.setSignalPageVisible(true);
        QVERIFY(pages.isTabVisible(4));
    }

    void connectedProgrammerIsDetectedAndPolled()
    {
        Bench bench;
        MainWindow &window = bench.open();
        // Against the emulator: no box, two firmware log lines, polling on, and only the version
        // command sent.
        window.connectProgrammer();
        QVERIFY(bench.prompts.messages.isEmpty());
        QCOMPARE(window.firmwareLog().lines(),
                 QStringList({"Programmer FW Version:04.01", "Programmer Connected"}));
        QVERIFY(window.link().isProgrammerConnected());
        QVERIFY(window.poll().isActive());
        QCOMPARE(letters(bench.emulator), QStringLiteral("V"));

        // One poll fills the status from the emulator's reply: 14.50 and voltage state 2, which
        // the status bar paints green.
        window.poll().pollOnce();
        QCOMPARE(window.status().voltageText, QStringLiteral("14.50"));
        QCOMPARE(window.status().voltageState, 2);
    }

    // View > Wire opens the wire monitor on the window's own link and closes it again; closed,
    // it does not listen.
    void wireViewFromTheViewMenu()
    {
        Bench bench;
        // The TracingPort wraps the simulated port and is both the window's port and its wire
        // source, so the view sees exactly what the window exchanges.
        TracingPort traced(bench.simulated, bench.clock);
        bench.customPort = &traced;
        bench.wire = &traced;
        MainWindow &window = bench.open();
        QAction *wire = nullptr;
        for (QAction *menu : window.menuBar()->actions())
            if (menu->menu() && menu->text() == QLatin1String("&View"))
                for (QAction *action : menu->menu()->actions())
                    if (action->text() == QLatin1String("&Wire"))
                        wire = action;
        QVERIFY(wire);
        QVERIFY(wire->isCheckable());
        QVERIFY(!wire->isChecked());
        auto *dock = window.findChild<QDockWidget *>(QStringLiteral("WireDock"));
        auto *view = window.findChild<WireView *>();
        QVERIFY(dock && view);
        window.show();
        QVERIFY(!dock->isVisible());
        QVERIFY(!view->isCapturing());

        // The first trigger shows the dock and starts capturing; the second hides it and stops.
        wire->trigger();
        QVERIFY(dock->isVisible());
        QVERIFY(view->isCapturing());
        window.connectProgrammer();
        // QTRY_VERIFY lets the event loop run, since rows reach the model only when the 100 ms
        // batch timer fires.
        QTRY_VERIFY(view->model().rowCount() > 2);
        // Row 1 must decode as the version command and row 2 must be a byte coming back.
        QCOMPARE(view->model().index(1, WireModel::MeaningColumn).data().toString(),
                 QStringLiteral("V Version"));
        QCOMPARE(view->model().index(2, WireModel::DirectionColumn).data().toString(),
                 QStringLiteral("in"));

        wire->trigger();
        QVERIFY(!dock->isVisible());
        QVERIFY(!view->isCapturing());
        // The window goes before the port it watches.
        bench.window.reset();
    }

    // The advice under the box fits the error: the group hint only where permission is the
    // cause, whatever flag the serial layer set.
    void portThatCannotOpenIsReportedOnceWithoutPolling_data()
    {
        QTest::addColumn<QString>("portName");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<bool>("permissionFlag");
        QTest::addColumn<QString>("advicePart");
        // Three rows: a missing device, an overlong name flagged as a permission error, and a
        // missing device flagged the same way; the flag alone must never bring the group hint.
        QTest::newRow("missing device") << "/dev/ttyUSB97"
                                        << "No such file or directory" << false << "/dev/ttyUSB97";
        QTest::newRow("name too long, flagged as permission")
            << QStringLiteral("/dev/") + QString(300, u'x') << "File name too long" << true
            << "too long";
        QTest::newRow("missing device, flagged as permission")
            << "/dev/ttyUSB98"
            << "Permission denied" << true << "/dev/ttyUSB98";
    }

    void portThatCannotOpenIsReportedOnceWithoutPolling()
    {
        QFETCH(QString, portName);
        QFETCH(QString, errorText);
        QFETCH(bool, permissionFlag);
        QFETCH(QString, advicePart);
        Bench bench;
        ScriptedPort port(bench.clock);
        // The scripted port fails its open with this text and flag.
        const SerialPort::OpenError error{errorText, permissionFlag};
        port.openError = error;
        bench.customPort = &port;
        MainWindow &window = bench.open(portName);
        window.connectProgrammer();
        QCOMPARE(bench.prompts.messages,
                 QStringList{"Wrong Programmer ComPort selection!!!, try other port"});
        // details holds the text under the box, which must be exactly what PortDiagnosis says for
        // the same name and error.
        const QString advice = bench.prompts.details.constFirst();
        QCOMPARE(advice, PortDiagnosis().explain(portName, error).text());
        QVERIFY2(advice.contains(advicePart), qPrintable(advice));
        QVERIFY2(!advice.contains(QStringLiteral("dialout")), qPrintable(advice));
        // After the failed open the port is marked failed, polling stays off and nothing was
        // written.
        QVERIFY(window.link().isPortFailed());
        QVERIFY(!window.poll().isActive());
        QVERIFY(port.writes().isEmpty());
    }

    // The box about a port that will not open names it and offers "Com. Setup"; the port
    // chosen there is tried at once, and kept in the settings.
    void portThatCannotOpenOffersPortSetup_data()
    {
        QTest::addColumn<QList<bool>>("setupTaken");
        QTest::addColumn<QStringList>("chosenPorts");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("keptPort");
        const QString absent = QStringLiteral("/dev/ttyZUB-absent-2");
        // setupTaken answers each box in turn (true takes "Com. Setup"), chosenPorts is typed into
        // each setup dialog, boxes counts the error boxes and keptPort is ComPort after close.
        // Example, "another missing port, then OK": the setup is taken, the absent port typed, it
        // fails again, and the second box is answered OK: 2 boxes, not connected, absent port
        // kept.
        QTest::newRow("OK: nothing more")
            << QList<bool>{false} << QStringList{} << 1 << false << "COM1";
        QTest::newRow("the simulated Programmer chosen")
            << QList<bool>{true} << QStringList{"SIM"} << 1 << true << "SIM";
        QTest::newRow("another missing port, then the simulated one")
            << QList<bool>{true, true} << QStringList{absent, "SIM"} << 2 << true << "SIM";
        QTest::newRow("another missing port, then OK")
            << QList<bool>{true, false} << QStringList{absent} << 2 << false << absent;
        QTest::newRow("set-up cancelled")
            << QList<bool>{true} << QStringList{QString()} << 1 << false << "COM1";
    }

    void portThatCannotOpenOffersPortSetup()
    {
        QFETCH(QList<bool>, setupTaken);
        QFETCH(QStringList, chosenPorts);
        QFETCH(int, boxes);
        QFETCH(bool, connected);
        QFETCH(QString, keptPort);
        const QString missing = QStringLiteral("/dev/ttyZUB-absent-1");
        Bench bench;
        // The PortSelector is the window's port; the rows expect it to fail for the absent names
        // and to connect for "SIM".
        PortSelector selector(bench.clock);
        bench.customPort = &selector;
        // RecordingPrompts answers each offering box from these in turn.
        bench.prompts.actionAnswers.assign(setupTaken.cbegin(), setupTaken.cend());
        MainWindow &window = bench.open(missing);
        PortSetupAnswers answers(chosenPorts);
        window.connectProgrammer();

        QCOMPARE(bench.prompts.messages,
                 QStringList(boxes, "Wrong Programmer ComPort selection!!!, try other port"));
        QCOMPARE(bench.prompts.offeredActions, QStringList(boxes, "Com. Setup"));
        QVERIFY2(bench.prompts.details.constFirst().contains(missing),
                 qPrintable(bench.prompts.details.constFirst()));
        if (boxes > 1)
            QVERIFY2(bench.prompts.details.at(1).contains(chosenPorts.constFirst()),
                     qPrintable(bench.prompts.details.at(1)));
        // One setup dialog is shown for each box whose offer was taken.
        QCOMPARE(answers.shown(), int(setupTaken.count(true)));
        QCOMPARE(window.link().isProgrammerConnected(), connected);
        QCOMPARE(window.poll().isActive(), connected);
        QCOMPARE(window.firmwareLog().lines().contains(QStringLiteral("Programmer Connected")),
                 connected);

        window.close();
        // A port chosen in the setup dialog is kept even if it then failed, while OK alone or a
        // cancelled dialog keeps COM1.
        QCOMPARE(iniValue(bench.settingsPath(), "setup", "ComPort"), keptPort);
    }

    // Settings that could not be read and a remembered CV file that is missing are each told
    // once at start-up; settings that could not be saved are told once at close.
    void settingsAndCvFileProblemsAreTold_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("startUpMessages");
        QTest::addColumn<int>("closeMessages");
        QTest::newRow("none") << "none" << 0 << 0;
        QTest::newRow("oversized settings file") << "oversized" << 1 << 1;
        QTest::newRow("read-only settings file") << "read-only" << 0 << 1;
        QTest::newRow("CV file on a stick not plugged in") << "missing CV file" << 1 << 0;
    }

    void settingsAndCvFileProblemsAreTold()
    {
        QFETCH(QString, problem);
        QFETCH(int, startUpMessages);
        QFETCH(int, closeMessages);
        Bench bench;
        // An oversized file gives one box at start-up and one at close, a read-only one only at
        // close, and a missing CV file only at start-up.
        QByteArray ini("[setup]\r\nComPort=COM7\r\n");
        // The stick folder is never created, so the remembered file cannot exist.
        const QString missingCvFile = QDir(bench.folder.path()).filePath("stick/loco.ccv");
        if (problem == QLatin1String("missing CV file"))
            ini += "[CV]\r\nName=" + missingCvFile.toLocal8Bit() + "\r\n";
        if (problem == QLatin1String("oversized"))
            ini += QByteArray(2 * 1024 * 1024, ';');
        QFile file(bench.settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(ini), ini.size());
        file.close();
        // Made read-only after writing, so it reads normally but cannot be saved at close.
        if (problem == QLatin1String("read-only"))
            QVERIFY(file.setPermissions(QFile::ReadOwner));

        MainWindow &window = bench.open();
        window.reportStartUpProblems();
        // Connecting to the emulator adds no box, so the count below is start-up problems only.
        window.connectProgrammer();
        QCOMPARE(bench.prompts.messages.size(), startUpMessages);
        // The box carries the same message as the settings' own readProblem.
        if (problem == QLatin1String("oversized"))
            QCOMPARE(bench.prompts.messages.constFirst(), bench.settings->readProblem()->message());
        // The path is matched in native separators, as the box shows it.
        if (problem == QLatin1String("missing CV file"))
            QVERIFY2(bench.prompts.messages.constFirst().contains(
                         QDir::toNativeSeparators(missingCvFile)),
                     qPrintable(bench.prompts.messages.constFirst()));

        // Start-up boxes are cleared so only those from closing are counted.
        bench.prompts.messages.clear();
        window.close();
        QCOMPARE(bench.prompts.messages.size(), closeMessages);
        if (closeMessages > 0)
            QVERIFY2(bench.prompts.messages.constFirst().contains(
                         QDir::toNativeSeparators(bench.settingsPath())),
                     qPrintable(bench.prompts.messages.constFirst()));
    }

    void silentProgrammerIsReportedAndStillPolled()
    {
        Bench bench;
        // With the ScriptedPort as made, the test expects one "not attached" box, an empty version
        // line, and polling started all the same.
        ScriptedPort port(bench.clock);
        bench.customPort = &port;
        MainWindow &window = bench.open(QStringLiteral("/dev/ttyUSB0"));
        window.connectProgrammer();
        QCOMPARE(bench.prompts.messages, QStringList{"Programmer not attached!!!"});
        QCOMPARE(window.firmwareLog().lines(), QStringList{"Programmer FW Version:"});
        QVERIFY(window.poll().isActive());
    }

    // An unplugged or failing port shows in the status bar and the firmware log, once, and no
    // box appears: not when it happens, not at later exchanges, not at close.
    void lostPortIsAStateNotABox_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("unplugged") << "unplugged";
        QTest::newRow("failed discard") << "discard";
        QTest::newRow("failed write") << "write";
        QTest::newRow("failed read") << "read";
    }

    void lostPortIsAStateNotABox()
    {
        QFETCH(QString, fault);
        Bench bench;
        ScriptedPort scripted(bench.clock);
        // Unplugging uses the emulator's disappeared fault behind the simulated port; the other
        // faults are flags on a ScriptedPort.
        const bool unplugged = fault == QLatin1String("unplugged");
        if (!unplugged)
            bench.customPort = &scripted;
        const QString portName = unplugged ? QStringLiteral("SIM") : QStringLiteral("/dev/ttyUSB0");
        MainWindow &window = bench.open(portName);
        window.connectProgrammer();
        // Status is filled from a reply directly, so the test can see the values emptied once the
        // port goes.
        QVERIFY(window.status().applyStatusReply("x1450x025xx0"));
        QCOMPARE(window.status().voltageText, QStringLiteral("14.50"));
        bench.prompts.messages.clear();

        bench.emulator.faults().disappeared = unplugged;
        scripted.failClear = fault == QLatin1String("discard");
        scripted.failWrites = fault == QLatin1String("write");
        scripted.failReads = fault == QLatin1String("read");
        // Two polls: after both there must be one port-lost line and still no box.
        window.poll().pollOnce();
        window.poll().pollOnce();

        QVERIFY(window.link().isPortFailed());
        QVERIFY(!window.poll().isActive());
        QVERIFY(bench.prompts.messages.isEmpty());
        const DeviceStatus &status = window.status();
        QCOMPARE(status.lineText, QStringLiteral("No Programmer"));
        QVERIFY(!status.lineIndicator);
        QVERIFY(status.voltageText.isEmpty());
        QVERIFY(status.currentText.isEmpty());
        QVERIFY(status.protectionText.isEmpty());
        // Exactly one port-lost line, naming the port in use.
        QCOMPARE(window.firmwareLog().lines().filter(QStringLiteral("port lost")),
                 QStringList{QStringLiteral("Programmer port lost: ") + portName});
        QVERIFY(unplugged ? !bench.simulated.isOpen() : !scripted.isOpen());

        // An operation started now fails at once with its own log line, without a box.
        auto *powerOn =
            window.locomotivePage().findChild<QPushButton *>(QStringLiteral("powerOnButton"));
        QVERIFY(powerOn);
        QVERIFY(powerOn->isEnabled());
        const qint64 before = bench.clock.nowMs();
        powerOn->click();
        // On the virtual clock the click must return within 60 ms, so it did not wait for replies
        // from the lost port.
        QVERIFY(bench.clock.nowMs() - before <= 60);
        QVERIFY(!status.trackPowerOn);
        QCOMPARE(status.lineText, QStringLiteral("No Programmer"));

        window.close();
        QVERIFY(bench.prompts.messages.isEmpty());
        // Neither the lost port nor the run's override replaces the kept COM1.
        QCOMPARE(iniValue(bench.settingsPath(), "setup", "ComPort"), QStringLiteral("COM1"));
    }

    // A port that comes back under its name is opened again, the Programmer detected and
    // polled without the user doing anything; going and coming are each logged once.
    void portThatComesBackIsResumed()
    {
        Bench bench;
        MainWindow &window = bench.open();
        window.connectProgrammer();
        // Losing the port puts the window into reconnecting; two tries while the device stays gone
        // leave it failed and showing "No Programmer".
        QVERIFY(!window.isReconnecting());
        bench.emulator.faults().disappeared = true;
        window.poll().pollOnce();
        QVERIFY(window.isReconnecting());

        window.tryReconnect();
        window.tryReconnect();
        QVERIFY(window.link().isPortFailed());
        QVERIFY(window.isReconnecting());
        QCOMPARE(window.status().lineText, QStringLiteral("No Programmer"));

        bench.emulator.faults().disappeared = false;
        // Once the fault clears, one try reopens the port, detects the Programmer and restarts
        // polling.
        window.tryReconnect();
        QVERIFY(!window.isReconnecting());
        QVERIFY(!window.link().isPortFailed());
        QVERIFY(window.link().isProgrammerConnected());
        QVERIFY(window.poll().isActive());
        window.poll().pollOnce();
        QCOMPARE(window.status().lineText, QStringLiteral("OFF"));
        QCOMPARE(window.status().voltageText, QStringLiteral("14.50"));
        // Going and coming back are each logged once, in that order.
        QCOMPARE(window.firmwareLog().lines().filter(QStringLiteral("Programmer port")),
                 QStringList({"Programmer port lost: SIM", "Programmer port back: SIM"}));
        QVERIFY(bench.prompts.messages.isEmpty());
    }

    // The device file is looked at before any open: a by-id name that is gone costs no open.
    void absentDeviceIsNotOpened()
    {
        Bench bench;
        ScriptedPort port(bench.clock);
        bench.customPort = &port;
        // The device path is a plain file in the temporary folder; the window checks that it
        // exists before opening.
        const QString device = QDir(bench.folder.path()).filePath("ttyUSB0");
        QFile plugged(device);
        QVERIFY(plugged.open(QIODevice::WriteOnly));
        plugged.close();
        MainWindow &window = bench.open(device);
        window.connectProgrammer();
        // Failed reads lose the port; the file is then removed so the next try finds no device.
        port.failReads = true;
        window.poll().pollOnce();
        QVERIFY(!port.isOpen());
        QVERIFY(QFile::remove(device));
        port.failReads = false;

        // With the path gone, tryReconnect does not open the scripted port at all.
        window.tryReconnect();
        QVERIFY(!port.isOpen());
        QVERIFY(window.isReconnecting());

        QVERIFY(plugged.open(QIODevice::WriteOnly));
        plugged.close();
        // The path exists again, so this try opens the port and reconnecting ends.
        window.tryReconnect();
        QVERIFY(port.isOpen());
        QVERIFY(!window.isReconnecting());
    }

    void firmwarePageTakesTheLinkAndLocomotivePageGivesItBack()
    {
        Bench bench;
        MainWindow &window = bench.open();
        window.connectProgrammer();
        // Page 5 is Firmware: entering it sends two more commands after the version, stops polling
        // and leaves track power off.
        window.pages().setCurrentIndex(5);
        QCOMPARE(letters(bench.emulator), QStringLiteral("VFR"));
        QVERIFY(!window.poll().isActive());
        QVERIFY(!window.status().trackPowerOn);

        // The CV page keeps polling off; only page 0 restarts it and frees the link, with no
        // further commands sent.
        window.pages().setCurrentIndex(2);
        QVERIFY(!window.poll().isActive());

        window.pages().setCurrentIndex(0);
        QVERIFY(window.poll().isActive());
        QVERIFY(!window.link().isLinkBusy());
        QCOMPARE(letters(bench.emulator), QStringLiteral("VFR"));
    }

    void leavingFirmwarePageWithoutProgrammerFreesTheOtherPages()
    {
        Bench bench;
        ScriptedPort port(bench.clock);
        bench.customPort = &port;
        MainWindow &window = bench.open(QStringLiteral("/dev/ttyUSB0"));
        window.connectProgrammer();
        // Without a Programmer the firmware page still takes the link but sends no 'F'.
        window.pages().setCurrentIndex(5);
        QVERIFY(window.link().isLinkBusy());
        QVERIFY(!port.writtenBytes().contains('F'));

        // Leaving for the CV page frees the link, so LoadCV is usable though polling stays off.
        window.pages().setCurrentIndex(2);
        QVERIFY(!window.link().isLinkBusy());
        QVERIFY(!window.poll().isActive());
        auto *loadCv = window.cvPage().findChild<QPushButton *>(QStringLiteral("LoadCV"));
        QVERIFY(loadCv);
        QVERIFY(loadCv->isEnabled());
    }

    void closeSwitchesPowerOffWaitsAndWritesSettings()
    {
        Bench bench;
        QFile ini(bench.settingsPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[setup]\r\nComPort=COM7\r\n[path]\r\nInitDir=c:\\\r\n");
        ini.close();
        // A 16-row default.ccv in the program folder is what the window loads on open.
        QVERIFY(!CvFile::save(QDir(bench.folder.path()).filePath("default.ccv"),
                              CvTable::defaultRows(16)));

        MainWindow &window = bench.open();
        window.connectProgrammer();
        QCOMPARE(window.cvPage().table().cvCount(), 16);
        const qint64 before = bench.clock.nowMs();
        window.close();

        QCOMPARE(letters(bench.emulator), QStringLiteral("VFR"));
        // On the virtual clock, closing takes at least kShutdownWaitMs before the port is closed.
        QVERIFY(bench.clock.nowMs() - before >= MainWindow::kShutdownWaitMs);
        QVERIFY(!bench.simulated.isOpen());
        // The port given on the command line is for this run only.
        QCOMPARE(iniValue(bench.settingsPath(), "setup", "ComPort"), QStringLiteral("COM7"));
        QCOMPARE(iniValue(bench.settingsPath(), "path", "InitDir"), QStringLiteral("c:\\"));
        // The loaded CV file is remembered in the settings.
        QCOMPARE(QDir::cleanPath(iniValue(bench.settingsPath(), "CV", "Name")),
                 QDir::cleanPath(QDir(bench.folder.path()).filePath("default.ccv")));
    }

    // Closing the window (its Close, a logout, SIGTERM) during a decoder flash first lets the
    // flash end and close the decoder's bootloader; then the window shuts down as always.
    void closeDuringAFlashClosesTheBootloaderFirst()
    {
        Bench bench;
        MainWindow &window = bench.open();
        window.connectProgrammer();
        window.pages().setCurrentIndex(5);
        QByteArray hex;
        // Builds an Intel HEX image of 40 × 128 bytes in 16-byte data records (length 0x10,
        // big-endian address, type 00, data, checksum), then the end-of-file record.
        for (int at = 0; at < 40 * 128; at += 16) {
            QByteArray record = QByteArray::fromHex("10") + char(at >> 8) + char(at & 0xFF) + '\0';
            for (int i = 0; i < 16; ++i)
                record.append(char(at + i));
            quint8 sum = 0;
            for (const char byte : record)
                sum = quint8(sum + quint8(byte));
            // The checksum byte is the two's complement of the sum, so all bytes of a record add
            // up to zero modulo 256.
            hex += ':' + (record + char(quint8(-sum))).toHex().toUpper() + '\n';
        }
        hex += ":00000001FF\n";
        const QString path = QDir(bench.folder.path()).filePath(QStringLiteral("big.hex"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(hex) == hex.size());
        file.close();
        // The next file prompt answers with this path.
        bench.prompts.fileAnswers.push_back(path);
        window.pages()
            .currentWidget()
            ->findChild<QPushButton *>(QStringLiteral("BitBtn1"))
            ->click();
        bool closed = false;
        // Runs at each pump of the virtual clock; once three pages are written it asks the window
        // to close, only once, and that close must be refused while the flash runs.
        bench.clock.onPump = [&] {
            if (!closed && bench.emulator.decoderFlash().pages().size() >= 3) {
                closed = true;
                QVERIFY(!window.close());
            }
        };

        // The click returns only after the flash handler has run, so the hook is removed after
        // everything it could see.
        window.pages()
            .currentWidget()
            ->findChild<QPushButton *>(QStringLiteral("BitBtn3"))
            ->click();
        bench.clock.onPump = nullptr;

        QVERIFY(closed);
        // The flash stopped short of all 40 pages, yet finished, and no 'W' command was sent.
        QVERIFY(bench.emulator.decoderFlash().pages().size() < 40);
        QVERIFY(bench.emulator.decoderFlash().isFinished());
        QVERIFY(!letters(bench.emulator).contains('W'));
        // The shut-down ran after the flash: power off, then the port closed.
        QVERIFY(letters(bench.emulator).endsWith(QStringLiteral("FR")));
        QVERIFY(!bench.simulated.isOpen());
        // Any last box must not be a Flash Write message.
        QVERIFY(bench.prompts.messages.isEmpty() ||
                !bench.prompts.messages.last().startsWith(QStringLiteral("Flash Write")));
    }

    void closeWithoutProgrammerSendsNothingButStillWaitsAndCloses()
    {
        Bench bench;
        ScriptedPort port(bench.clock);
        bench.customPort = &port;
        MainWindow &window = bench.open(QStringLiteral("/dev/ttyUSB0"));
        window.connectProgrammer();
        // Writes from connecting are dropped so only what closing writes is checked.
        port.clearWrites();
        const qint64 before = bench.clock.nowMs();
        window.close();
        // No 'F' goes out without a Programmer, but the same wait and port close still happen.
        QVERIFY(!port.writtenBytes().contains('F'));
        QVERIFY(bench.clock.nowMs() - before >= MainWindow::kShutdownWaitMs);
        QVERIFY(!port.isOpen());
        QCOMPARE(iniValue(bench.settingsPath(), "setup", "ComPort"), QStringLiteral("COM1"));
        // No CV file was loaded, so none is remembered.
        QVERIFY(iniValue(bench.settingsPath(), "CV", "Name").isEmpty());
    }

    void openDialogFolderIsRememberedAtClose()
    {
        Bench bench;
        MainWindow &window = bench.open();
        // With no InitDir in the settings, the open dialog starts in c:\.
        QCOMPARE(bench.prompts.openDialogDir, QStringLiteral("c:\\"));
        bench.prompts.fileAnswers.push_back(QDir(bench.folder.path()).filePath("sets/loco.ccv"));
        // The prompt is called directly; the folder of the answered file becomes InitDir at close.
        bench.prompts.openFileName(QStringLiteral("*.ccv"), {});
        window.close();
        QCOMPARE(QDir::fromNativeSeparators(iniValue(bench.settingsPath(), "path", "InitDir")),
                 QDir(bench.folder.path()).filePath("sets"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
