#include "AppSettings.h"
#include "CvFile.h"
#include "CvPage.h"
#include "DeviceStatus.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "PageLog.h"
#include "ProgrammerEmulator.h"
#include "ProgrammerLink.h"
#include "RecordingPrompts.h"
#include "ScriptedPort.h"
#include "SimulatedPort.h"
#include "StatusPoll.h"
#include "VirtualLinkClock.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString letters(const ProgrammerEmulator &emulator)
{
    QString sent;
    for (const ProgrammerEmulator::Command &command : emulator.commands())
        sent += QLatin1Char(command.letter);
    return sent;
}

QString iniValue(const QString &path, const QString &section, const QString &key)
{
    const std::optional<IniFile> ini = IniFile::read(path);
    if (!ini)
        return {};
    return ini->value(section, key).value_or(QString());
}

// The window on a virtual clock, with the emulator behind the port unless a test swaps in a
// scripted port.
struct Bench
{
    explicit Bench(SerialPort *port = nullptr) : customPort(port)
    {
        settings = std::make_unique<AppSettings>(programDir(), QStringLiteral("COM1"));
    }

    QString programDir() const { return folder.path() + '/'; }
    QString settingsPath() const { return QDir(folder.path()).filePath(AppSettings::kFileName); }

    MainWindow &open(const QString &portOverride = QStringLiteral("SIM"))
    {
        settings->read();
        SerialPort &port = customPort ? *customPort : simulated;
        window = std::make_unique<MainWindow>(
            MainWindowServices{port, clock, prompts, programDir(), {folder.path()}, portOverride},
            *settings);
        return *window;
    }

    QTemporaryDir folder;
    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort simulated{emulator, clock};
    SerialPort *customPort;
    RecordingPrompts prompts;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<MainWindow> window;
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
        QVERIFY(!pages.isTabVisible(4));
        window.setSignalPageVisible(true);
        QVERIFY(pages.isTabVisible(4));
    }

    void connectedProgrammerIsDetectedAndPolled()
    {
        Bench bench;
        MainWindow &window = bench.open();
        window.connectProgrammer();
        QVERIFY(bench.prompts.messages.isEmpty());
        QCOMPARE(window.firmwareLog().lines(),
                 QStringList({"Programmer FW Version:04.01", "Programmer Connected"}));
        QVERIFY(window.link().isProgrammerConnected());
        QVERIFY(window.poll().isActive());
        QCOMPARE(letters(bench.emulator), QStringLiteral("V"));

        window.poll().pollOnce();
        QCOMPARE(window.status().voltageText, QStringLiteral("14.50"));
        QCOMPARE(window.status().voltageState, 2);
    }

    void missingPortIsReportedOnceWithoutPolling()
    {
        Bench bench;
        ScriptedPort port(bench.clock);
        port.openError = SerialPort::OpenError{QStringLiteral("Permission denied"), true};
        bench.customPort = &port;
        MainWindow &window = bench.open(QStringLiteral("/dev/ttyUSB7"));
        window.connectProgrammer();
        QCOMPARE(bench.prompts.messages,
                 QStringList{"Wrong Programmer ComPort selection!!!, try other port"});
        QVERIFY(bench.prompts.details.constFirst().contains(QStringLiteral("dialout")));
        QVERIFY(window.link().isPortFailed());
        QVERIFY(!window.poll().isActive());
        QVERIFY(port.writes().isEmpty());
    }

    void silentProgrammerIsReportedAndStillPolled()
    {
        Bench bench;
        ScriptedPort port(bench.clock);
        bench.customPort = &port;
        MainWindow &window = bench.open(QStringLiteral("/dev/ttyUSB0"));
        window.connectProgrammer();
        QCOMPARE(bench.prompts.messages, QStringList{"Programmer not attached!!!"});
        QCOMPARE(window.firmwareLog().lines(), QStringList{"Programmer FW Version:"});
        QVERIFY(window.poll().isActive());
    }

    void portErrorsTheUserIsTold_data()
    {
        QTest::addColumn<bool>("failClear");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("failed discard") << true << QStringList{"Com Error!!!"};
        QTest::newRow("failed write") << false << QStringList();
    }

    void portErrorsTheUserIsTold()
    {
        QFETCH(bool, failClear);
        QFETCH(QStringList, messages);
        Bench bench;
        ScriptedPort port(bench.clock);
        bench.customPort = &port;
        MainWindow &window = bench.open(QStringLiteral("/dev/ttyUSB0"));
        window.connectProgrammer();
        bench.prompts.messages.clear();
        port.failClear = failClear;
        port.failWrites = !failClear;

        window.poll().pollOnce();

        QVERIFY(window.link().isPortFailed());
        QCOMPARE(bench.prompts.messages, messages);
    }

    void firmwarePageTakesTheLinkAndLocomotivePageGivesItBack()
    {
        Bench bench;
        MainWindow &window = bench.open();
        window.connectProgrammer();
        window.pages().setCurrentIndex(5);
        QCOMPARE(letters(bench.emulator), QStringLiteral("VFR"));
        QVERIFY(!window.poll().isActive());
        QVERIFY(!window.status().trackPowerOn);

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
        window.pages().setCurrentIndex(5);
        QVERIFY(window.link().isLinkBusy());
        QVERIFY(!port.writtenBytes().contains('F'));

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
        QVERIFY(!CvFile::save(QDir(bench.folder.path()).filePath("default.ccv"),
                              CvTable::defaultRows(16)));

        MainWindow &window = bench.open();
        window.connectProgrammer();
        QCOMPARE(window.cvPage().table().cvCount(), 16);
        const qint64 before = bench.clock.nowMs();
        window.close();

        QCOMPARE(letters(bench.emulator), QStringLiteral("VFR"));
        QVERIFY(bench.clock.nowMs() - before >= MainWindow::kShutdownWaitMs);
        QVERIFY(!bench.simulated.isOpen());
        // The port given on the command line is for this run only.
        QCOMPARE(iniValue(bench.settingsPath(), "setup", "ComPort"), QStringLiteral("COM7"));
        QCOMPARE(iniValue(bench.settingsPath(), "path", "InitDir"), QStringLiteral("c:\\"));
        QCOMPARE(QDir::cleanPath(iniValue(bench.settingsPath(), "CV", "Name")),
                 QDir::cleanPath(QDir(bench.folder.path()).filePath("default.ccv")));
    }

    void closeWithoutProgrammerSendsNothingButStillWaitsAndCloses()
    {
        Bench bench;
        ScriptedPort port(bench.clock);
        bench.customPort = &port;
        MainWindow &window = bench.open(QStringLiteral("/dev/ttyUSB0"));
        window.connectProgrammer();
        port.clearWrites();
        const qint64 before = bench.clock.nowMs();
        window.close();
        QVERIFY(!port.writtenBytes().contains('F'));
        QVERIFY(bench.clock.nowMs() - before >= MainWindow::kShutdownWaitMs);
        QVERIFY(!port.isOpen());
        QCOMPARE(iniValue(bench.settingsPath(), "setup", "ComPort"), QStringLiteral("COM1"));
        QVERIFY(iniValue(bench.settingsPath(), "CV", "Name").isEmpty());
    }

    void openDialogFolderIsRememberedAtClose()
    {
        Bench bench;
        MainWindow &window = bench.open();
        QCOMPARE(bench.prompts.openDialogDir, QStringLiteral("c:\\"));
        bench.prompts.fileAnswers.push_back(QDir(bench.folder.path()).filePath("sets/loco.ccv"));
        bench.prompts.openFileName(QStringLiteral("*.ccv"), {});
        window.close();
        QCOMPARE(QDir::fromNativeSeparators(iniValue(bench.settingsPath(), "path", "InitDir")),
                 QDir(bench.folder.path()).filePath("sets"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
