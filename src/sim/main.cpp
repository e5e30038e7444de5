/*
 * Runs zub-sim. It parses the options and configures the emulator, then picks the emulator or a
 * trace replay as the device, optionally wraps that in a TracingDevice, and serves the result on a
 * pseudo-terminal through PluggableDevice. The port path is printed as the first stdout line,
 * which SimProcess reads. After the event loop ends, the command record is written and any trace
 * write error is reported. Exit status 2 means bad arguments or an unreadable replay, and 1 means
 * other failures.
 */
#include "PluggableDevice.h"
#include "ProgrammerEmulator.h"
#include "ReplayDevice.h"
#include "SimOptions.h"
#include "TerminationSignals.h"
#include "TraceFileWriter.h"
#include "TraceReader.h"
#include "TracingDevice.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Used only as the pacing speed of the emulator's replies when --paced is given.
constexpr int kLineBaud = 9600;

// One line a command received: arrival time in ms, letter, operand bytes in hex.
bool writeRecord(const ProgrammerEmulator &emulator, const QString &path)
{
    QFile file(path);
    // An existing file is truncated; false when it cannot be opened for writing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    // A command at 1520 ms with operands 0x01 and 0x0a gives "1520 <letter> 01 0a", since toHex('
    // ') writes lowercase pairs separated by spaces.
    for (const ProgrammerEmulator::Command &command : emulator.commands())
        out << command.atMs << ' ' << QLatin1Char(command.letter) << ' '
            << command.operands.toHex(' ') << '\n';
    return true;
}

// Pulls the plug after the given time, and plugs it in again after its time away if asked.
void scheduleUnplugging(const SimOptions &options, PluggableDevice &device)
{
    // The replug delay is copied into the lambdas. The device is captured by reference, so it must
    // outlive the event loop, as it does in main.
    const std::optional<int> replugAfter = options.replugAfterSeconds;
    // Requires vanishAfterSeconds to be set; main calls this only then.
    QTimer::singleShot(std::chrono::seconds(*options.vanishAfterSeconds), [&device, replugAfter] {
        device.unplug();
        QTextStream(stderr) << "zub-sim: unplugged\n";
        if (!replugAfter)
            return;
        QTimer::singleShot(std::chrono::seconds(*replugAfter), [&device] {
            // A failed replug ends the event loop with status 1, which main then returns after
            // writing the record.
            if (const std::optional<QString> error = device.plugIn()) {
                QTextStream(stderr) << *error << '\n';
                QCoreApplication::exit(1);
                return;
            }
            QTextStream(stderr) << "zub-sim: plugged in again at " << device.ptyPath() << '\n';
        });
    });
}

// The device the pseudo-terminal serves: the emulator, or a replay of a trace.
std::unique_ptr<ReplayDevice> replayFor(const SimOptions &options, QString &error)
{
    const TraceReadResult trace = TraceReader::readFile(options.replayPath);
    if (!trace.isOk()) {
        error = trace.error;
        return nullptr;
    }
    auto replay = std::make_unique<ReplayDevice>(trace.entries, options.paced);
    replay->setMismatchHandler([](const ReplayDevice::Mismatch &mismatch) {
        // Each mismatch with the trace is written to stderr as one line.
        QTextStream(stderr) << mismatch.text() << Qt::endl;
    });
    return replay;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zub-sim"));

    const SimCommandLine commandLine = parseSimCommandLine(QCoreApplication::arguments());
    if (!commandLine.helpText.isEmpty()) {
        QTextStream(stdout) << commandLine.helpText;
        return 0;
    }
    if (!commandLine.error.isEmpty()) {
        QTextStream(stderr) << commandLine.error << '\n';
        return 2;
    }
    // A reference into commandLine, which lives until main returns.
    const SimOptions &options = commandLine.options;

    ProgrammerEmulator emulator;
    emulator.setVoltage(options.voltage);
    emulator.setCurrent(options.current);
    emulator.setVersion(options.version);
    if (options.paced)
        emulator.setPacingBaud(kLineBaud);
    emulator.faults() = options.faults;

    // The device is built up in layers through this pointer. The emulator is configured even when
    // a replay replaces it, because writeRecord reads the emulator's commands at the end.
    WireDevice *device = &emulator;
    std::unique_ptr<ReplayDevice> replay;
    if (!options.replayPath.isEmpty()) {
        QString error;
        replay = replayFor(options, error);
        if (!replay) {
            QTextStream(stderr) << error << '\n';
            return 2;
        }
        device = replay.get();
    }
    TraceFileWriter traceFile;
    std::unique_ptr<TracingDevice> tracing;
    if (!options.tracePath.isEmpty()) {
        // The server's clock starts with the pseudo-terminal: its times are the trace's.
        const QStringList otherFiles{options.replayPath, options.recordPath};
        if (const std::optional<QString> error = traceFile.open(options.tracePath, 0, otherFiles)) {
            QTextStream(stderr) << *error << '\n';
            return 1;
        }
        // The trace wraps whichever device was chosen, so in replay mode it records the replay's
        // answers.
        tracing = std::make_unique<TracingDevice>(*device, traceFile);
        device = tracing.get();
    }

    PluggableDevice pluggable(*device, options.linkPath);
    if (const std::optional<QString> error = pluggable.plugIn()) {
        QTextStream(stderr) << *error << '\n';
        return 1;
    }
    // The quit happens in the event loop, so the record below is still written.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app,
                     &QCoreApplication::quit);
    std::printf("%s\n", qPrintable(pluggable.portPath()));
    // Flushed at once so SimProcess sees the line now. When stdout is a pipe, it would otherwise
    // wait in the buffer.
    std::fflush(stdout);
    if (options.vanishAfterSeconds)
        scheduleUnplugging(options, pluggable);
    const int status = app.exec();
    // The record is written after any way of leaving the event loop, whatever its status.
    if (!options.recordPath.isEmpty() && !writeRecord(emulator, options.recordPath)) {
        QTextStream(stderr) << "cannot write " << options.recordPath << '\n';
        return 1;
    }
    // Trace write errors are only collected during the run and come out here.
    if (const std::optional<QString> &error = traceFile.writeError()) {
        QTextStream(stderr) << *error << '\n';
        return 1;
    }
    return status;
}
