/*
 * Runs the command-line Programmer tool. It parses the arguments and handles help, usage errors
 * and the port listing at once; for any other command it picks a port and hands it to CliRunner.
 * The port is the Qt serial port unless its name equals SimulatedPort::kPortName, in which case
 * the emulated Programmer answers. When a trace file is given, a TracingPort wraps whichever port
 * was chosen and feeds the file writer. The clock, the emulator, both ports and the trace writer
 * are locals of main, so they outlive the run.
 */
#include "AppSettings.h"
#include "CliOptions.h"
#include "CliRunner.h"
#include "PortList.h"
#include "ProgrammerEmulator.h"
#include "QtSerialPort.h"
#include "RealLinkClock.h"
#include "SimulatedPort.h"
#include "TerminationSignals.h"
#include "TraceFileWriter.h"
#include "TracingPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QSerialPortInfo>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

int listPorts(QTextStream &out, CliOptions::Format format)
{
    // One walk over the system's serial devices serves both the list and the USB identities: the
    // walk is most of what the command costs.
    QList<PortCatalog::SystemPort> ports;
    QHash<QString, QString> vendorProducts;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        ports.append({info.systemLocation(), info.description(), info.manufacturer()});
        // The identity is keyed by system location and written as two four-digit lowercase hex
        // numbers; for example vendor 0x1a and product 0x2b3 give "001a:02b3". A port lacking
        // either identifier gets no entry.
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            vendorProducts.insert(info.systemLocation(),
                                  QStringLiteral("%1:%2")
                                      .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                                      .arg(info.productIdentifier(), 4, 16, QLatin1Char('0')));
    }
    const DiagnosedPortAccess access;
    out << PortList::table(PortCatalog().entries(ports), vendorProducts, access).render(format);
    return CliRunner::Done;
}

// The port the window would open: its settings file's ComPort.
QString windowPort()
{
    // applicationDirPath needs the QCoreApplication that main builds first. The settings are read
    // from the executable's own directory, given as an absolute path ending in '/'.
    const QString programDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + '/';
    AppSettings settings(programDir, QtSerialPort::defaultPortName());
    settings.read();
    return settings.values().comPort;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zub-programmer"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // zub says itself what went wrong with the port; QT_LOGGING_RULES still brings these back.
    QLoggingCategory::setFilterRules(QStringLiteral("zub.link.warning=false"));

    // mid(1) drops the program name. The result holds exactly one of help text, a usage error or
    // the parsed options.
    const CliParseResult parsed = parseCliArguments(app.arguments().mid(1));
    if (const CliHelp *help = std::get_if<CliHelp>(&parsed)) {
        out << help->text;
        return CliRunner::Done;
    }
    if (const CliUsageError *error = std::get_if<CliUsageError>(&parsed)) {
        // Usage errors go to stderr with a pointer to --help and end with CliRunner::Usage, before
        // any port is touched.
        err << "zub: " << error->message << "\nzub: see zub --help" << Qt::endl;
        return CliRunner::Usage;
    }
    const CliOptions &options = std::get<CliOptions>(parsed);
    if (options.command == CliOptions::Command::Ports)
        return listPorts(out, options.format);

    // With no port on the command line, the ComPort from the window's settings file is used.
    const QString portName = options.port.isEmpty() ? windowPort() : options.port;
    RealLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort simulated(emulator, clock);
    QtSerialPort real;
    // Both candidate ports are built, so whichever one port points at stays alive until main
    // returns.
    SerialPort *port = &real;
    if (portName == QLatin1String(SimulatedPort::kPortName))
        port = &simulated;
    TracingPort tracing(*port, clock);
    TraceFileWriter traceFile;
    if (!options.traceFile.isEmpty()) {
        // The writer gets the start time from the same clock the tracing port uses. An error from
        // open stops here with the usage exit code, before any traffic.
        if (const auto error =
                traceFile.open(options.traceFile, clock.nowMs(), filesNamed(options))) {
            err << "zub: " << *error << Qt::endl;
            return CliRunner::Usage;
        }
        tracing.addListener(&traceFile);
        // From here the runner talks to the tracing wrapper, which passes traffic to the chosen
        // port and reports it to the trace file.
        port = &tracing;
    }

    // The last argument tells the runner whether stderr is a terminal.
    CliRunner runner(*port, clock, out, err, isatty(fileno(stderr)) != 0);
    QTextStream in(stdin);
    // Answers are read from stdin only when it is a terminal; with piped input the runner is given
    // no answer stream.
    if (isatty(fileno(stdin)) != 0)
        runner.setAnswers(&in);
    // A termination request reaches the runner as a call to interrupt().
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &runner,
                     &CliRunner::interrupt);
    const int exitCode = runner.run(options, portName);
    // A trace asked for and not written is a failure, whatever the Programmer did.
    if (const std::optional<QString> &error = traceFile.writeError()) {
        err << "zub: " << *error << Qt::endl;
        // The larger of the run's code and CliRunner::Failed is returned, so a failed trace never
        // leaves the code the run gave if that is lower.
        return std::max<int>(exitCode, CliRunner::Failed);
    }
    return exitCode;
}
