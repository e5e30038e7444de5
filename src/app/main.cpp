#include "AppSettings.h"
#include "DialogPrompts.h"
#include "GrcLibraries.h"
#include "MainWindow.h"
#include "PortSelector.h"
#include "QtSerialPort.h"
#include "RealLinkClock.h"
#include "TerminationSignals.h"
#include "TraceFileWriter.h"
#include "TracingPort.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zub-programmer"));
    QApplication::setApplicationVersion(QStringLiteral("04.01"));
    // The desktop matches the window to its entry (icon, name) by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZUB_DESKTOP_FILE_NAME));
    // Caught from the start: a request that comes during start-up is served once the loop runs.
    TerminationSignals termination;

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Drives the Programmer: track power, locomotives, accessories, CVs."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Serial port for this run (SIM: the simulated Programmer)."),
        QStringLiteral("name"));
    const QCommandLineOption showSignalPage(QStringLiteral("show-signal-page"),
                                            QStringLiteral("Show the Led Signe page."));
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral("Write every byte sent (out) and received (in) to this file, one a line."),
        QStringLiteral("file"));
    options.addOption(port);
    options.addOption(showSignalPage);
    options.addOption(trace);
    options.process(app);

    const QString programDir = QDir(QApplication::applicationDirPath()).absolutePath() + '/';
    AppSettings settings(programDir, QtSerialPort::defaultPortName());
    settings.read();

    RealLinkClock clock;
    PortSelector serialPort(clock);
    // Every byte passes here, for the Wire view and the trace file.
    TracingPort tracedPort(serialPort, clock);
    TraceFileWriter traceFile;
    if (options.isSet(trace)) {
        if (const std::optional<QString> error =
                traceFile.open(options.value(trace), clock.nowMs())) {
            QTextStream(stderr) << "zub-programmer: " << *error << Qt::endl;
            return 2;
        }
        tracedPort.addListener(&traceFile);
    }
    DialogPrompts prompts;
    const MainWindowServices services{
        tracedPort,          clock,      prompts, programDir, defaultLibraryFolders(),
        options.value(port), &tracedPort};
    MainWindow window(services, settings);
    // The window system appends the display name to every title that does not end with it;
    // the window's title already names the program. Boxes carry it as their caption too.
    QApplication::setApplicationDisplayName(window.windowTitle());
    prompts.setParent(&window);
    if (options.isSet(showSignalPage))
        window.setSignalPageVisible(true);

    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, [&] {
        // A box waiting for an answer would keep the process alive after its window is gone.
        prompts.dismissAll();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                dialog->reject();
        }
        // During a flash the window closes once the flash has closed the decoder's bootloader;
        // the last window closing then ends the program.
        if (!window.close())
            return;
        // Ends the loops of boxes that were open when the request came, and the main one.
        QCoreApplication::exit(0);
    });

    window.show();
    // Detection talks to the port and may show boxes: let the window appear first.
    QTimer::singleShot(0, &window, [&window] {
        window.reportStartUpProblems();
        window.connectProgrammer();
    });
    const int status = QApplication::exec();
    if (const std::optional<QString> &error = traceFile.writeError()) {
        QTextStream(stderr) << "zub-programmer: " << *error << Qt::endl;
        return std::max(status, 1);
    }
    return status;
}
