/*
 * Runs zub-sim as a child process whose stdout and stderr stay apart and whose stdin is not
 * opened. start launches it and takes the first stdout line as the pseudo-terminal path. stop asks
 * it to end with SIGTERM, falls back to SIGKILL, and reports whether it exited normally with
 * status 0. The destructor calls stop, so the child is ended when its owner is.
 */
#include "SimProcess.h"

#include <QDeadlineTimer>

#include <csignal>
#include <sys/prctl.h>

SimProcess::SimProcess(const QString &program, const QStringList &arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Even if the owner crashes, the simulator must not outlive it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

SimProcess::~SimProcess()
{
    stop();
}

std::optional<QString> SimProcess::start()
{
    m_process.start(QIODevice::ReadOnly);
    if (!m_process.waitForStarted(kStartTimeoutMs))
        return QStringLiteral("zub-sim did not start: %1").arg(m_process.errorString());
    // Waiting for the path line gets a fresh start timeout of its own, counted from here and not
    // from the launch.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!m_process.canReadLine()) {
        // waitForReadyRead fails both on timeout and when the child exits. In either case stderr
        // is read before stop, so the error text shows what the child complained about.
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            const QString errors = QString::fromLocal8Bit(m_process.readAllStandardError());
            stop();
            return QStringLiteral("zub-sim printed no port: %1").arg(errors);
        }
    }
    // trimmed drops the line's trailing newline.
    m_portPath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return std::nullopt;
}

bool SimProcess::stop()
{
    // A child that has already ended, or never ran, is judged only by how it ended.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    if (m_process.waitForFinished(kStopTimeoutMs))
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    // A child that has to be killed counts as an unclean exit, whatever code it would have had.
    m_process.kill();
    m_process.waitForFinished(kStopTimeoutMs);
    return false;
}
