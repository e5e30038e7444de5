#include "ProgrammerEmulator.h"
#include "PtyServer.h"
#include "TerminationSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kLineBaud = 9600;

struct Options
{
    double voltage = ProgrammerEmulator::kDefaultVoltage;
    double current = ProgrammerEmulator::kDefaultCurrent;
    QByteArray version = ProgrammerEmulator::kDefaultVersion;
    bool paced = false;
    QString recordPath;
};

// One line a command received: arrival time in ms, letter, operand bytes in hex.
bool writeRecord(const ProgrammerEmulator &emulator, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (const ProgrammerEmulator::Command &command : emulator.commands())
        out << command.atMs << ' ' << QLatin1Char(command.letter) << ' '
            << command.operands.toHex(' ') << '\n';
    return true;
}

// Returns an error text when an option is malformed.
QString parseOptions(const QCoreApplication &app, Options &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves a simulated Programmer on a pseudo-terminal and prints its path."));
    parser.addHelpOption();
    const QCommandLineOption voltage(QStringLiteral("voltage"),
                                     QStringLiteral("Track voltage reported, in volts."),
                                     QStringLiteral("volts"));
    const QCommandLineOption current(QStringLiteral("current"),
                                     QStringLiteral("Track current reported, in amperes."),
                                     QStringLiteral("amps"));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Firmware version text (5 characters)."),
                                     QStringLiteral("text"));
    const QCommandLineOption paced(QStringLiteral("paced"),
                                   QStringLiteral("Take the wire time of 9600 baud per byte."));
    const QCommandLineOption record(
        QStringLiteral("record"),
        QStringLiteral("At exit, write every command received to this file, one a line."),
        QStringLiteral("file"));
    parser.addOptions({voltage, current, version, paced, record});
    parser.process(app);

    bool ok = true;
    if (parser.isSet(voltage))
        options.voltage = parser.value(voltage).toDouble(&ok);
    if (!ok)
        return QStringLiteral("--voltage needs a number");
    if (parser.isSet(current))
        options.current = parser.value(current).toDouble(&ok);
    if (!ok)
        return QStringLiteral("--current needs a number");
    if (parser.isSet(version))
        options.version = parser.value(version).toLatin1();
    options.paced = parser.isSet(paced);
    options.recordPath = parser.value(record);
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zub-sim"));

    Options options;
    if (const QString error = parseOptions(app, options); !error.isEmpty()) {
        QTextStream(stderr) << error << '\n';
        return 2;
    }

    ProgrammerEmulator emulator;
    emulator.setVoltage(options.voltage);
    emulator.setCurrent(options.current);
    emulator.setVersion(options.version);
    if (options.paced)
        emulator.setPacingBaud(kLineBaud);

    PtyServer server(emulator);
    if (const std::optional<QString> error = server.open()) {
        QTextStream(stderr) << *error << '\n';
        return 1;
    }
    // The quit happens in the event loop, so the record below is still written.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app,
                     &QCoreApplication::quit);
    std::printf("%s\n", qPrintable(server.slavePath()));
    std::fflush(stdout);
    const int status = app.exec();
    if (!options.recordPath.isEmpty() && !writeRecord(emulator, options.recordPath)) {
        QTextStream(stderr) << "cannot write " << options.recordPath << '\n';
        return 1;
    }
    return status;
}
