/*
 * Runs one parsed command. It stores the options in the shared session, connects to the Programmer
 * when the command needs one, and hands the command to the device, operate, CV or flash object. It
 * then finishes by reporting an interrupt, switching track power off where that can work, and
 * closing the port. Every command object holds the same m_session, so interrupt() reaches the link
 * and the CV batch through it. Commands that need no Programmer open no port and only flush
 * stdout.
 */
#include "CliRunner.h"

#include "PortDiagnosis.h"

#include <algorithm>

namespace {

// Firmware transfers, after which finish() sends no power-off command.
bool isFirmwareTransfer(CliOptions::Command command)
{
    return command == CliOptions::Command::FlashDecoder ||
           command == CliOptions::Command::FlashProgrammer;
}

} // namespace

CliRunner::CliRunner(SerialPort &port, LinkClock &clock, QTextStream &out, QTextStream &err,
                     bool errIsTerminal, QObject *parent)
    : QObject(parent), m_session(port, clock, out, err, errIsTerminal), m_device(m_session),
      m_operate(m_session), m_cv(m_session), m_flash(m_session)
{}

// Only sets flags and asks the CV batch to stop. The running operation returns by itself, and
// finish() reports the cancellation afterwards.
void CliRunner::interrupt()
{
    m_session.interrupted = true;
    m_session.link.setCancelRequested(true);
    m_cv.interrupt();
}

int CliRunner::run(const CliOptions &options, const QString &portName)
{
    // The options are copied into the session first, because every command object and say() read
    // them from there.
    m_session.options = options;
    m_session.progress.setQuiet(options.quiet);
    // Comparing two files takes this path: no port is opened, so finish() is skipped and only
    // stdout is flushed.
    if (!needsProgrammer(options)) {
        const int exitCode = dispatch(options.command);
        m_session.out.flush();
        return exitCode;
    }
    // Any code other than Done is NoProgrammer, returned as it is; by then the port is closed or
    // was never opened.
    if (const int connected = connectProgrammer(portName); connected != Done)
        return connected;
    return finish(dispatch(options.command));
}

int CliRunner::dispatch(CliOptions::Command command)
{
    using Command = CliOptions::Command;
    // Ports has no handler here and yields Failed, as does any value outside the enum.
    switch (command) {
    case Command::Info:
        return m_device.info();
    case Command::Power:
        return m_device.power();
    case Command::CvRead:
        return m_cv.read();
    case Command::CvWrite:
        return m_cv.write();
    case Command::CvDiff:
        return m_cv.diff();
    case Command::Loco:
        return m_operate.loco();
    case Command::Function:
        return m_operate.functions();
    case Command::Accessory:
        return m_operate.accessory();
    case Command::FlashDecoder:
        return m_flash.decoder();
    case Command::FlashProgrammer:
        return m_flash.programmer();
    case Command::Ports:
        break;
    }
    return Failed;
}

int CliRunner::finish(int exitCode)
{
    m_session.progress.finish();
    if (m_session.interrupted) {
        // The link's cancel request is cleared before the power-off command is sent.
        m_session.link.setCancelRequested(false);
        // A decoder write has switched track power off already; after a cancelled Programmer
        // update the Programmer is in its bootloader and would not take the command.
        if (isFirmwareTransfer(m_session.options.command)) {
            m_session.fail(QStringLiteral("cancelled"));
        } else {
            m_session.power.powerOff();
            m_session.fail(QStringLiteral("cancelled; track power is off"));
        }
        // An interrupted run never exits with Done: Done (0) becomes Failed (1), while a higher
        // code such as NoProgrammer (3) stays.
        exitCode = std::max<int>(exitCode, Failed);
    }
    m_session.out.flush();
    m_session.link.closePort();
    return exitCode;
}

// Returns Done only when the port opens and the Programmer answers a version request; each failure
// is reported on stderr and gives NoProgrammer.
int CliRunner::connectProgrammer(const QString &portName)
{
    if (portName.isEmpty()) {
        m_session.fail(QStringLiteral("no port: give --port NAME (zub ports lists them)"));
        return NoProgrammer;
    }
    ProgrammerLink &link = m_session.link;
    if (!link.openPort(portName)) {
        // When the link recorded no open error, a default OpenError is passed to the diagnosis.
        const SerialPort::OpenError error = link.lastOpenError().value_or(SerialPort::OpenError{});
        m_session.fail(QStringLiteral("cannot open %1: %2")
                           .arg(portName, PortDiagnosis().explain(portName, error).text()));
        return NoProgrammer;
    }
    if (!link.requestVersion().isOk()) {
        m_session.fail(QStringLiteral("Programmer not attached!!!"));
        // The port did open, so it is closed again before giving up.
        link.closePort();
        return NoProgrammer;
    }
    return Done;
}
