/*
 * Sends a one-letter command to the Programmer while holding the link, then waits up to kAnswerMs
 * for its one-letter answer. When the answer comes, test logs a line, and off also marks the
 * engine and track power as off in the shared status and notifies. Each returns an empty string on
 * success or on a cancel, and a message otherwise.
 */
#include "ProgrammerMaintenance.h"

#include "DeviceStatus.h"
#include "LineLog.h"
#include "ProgrammerLink.h"

ProgrammerMaintenance::ProgrammerMaintenance(ProgrammerLink &link, DeviceStatus &status,
                                             LineLog &log)
    : m_link(link), m_status(status), m_log(log)
{}

QString ProgrammerMaintenance::test()
{
    QString failure;
    if (ask(kTest, kTestAnswer, failure))
        m_log.addLine(QStringLiteral("Programmer ON"));
    return failure;
}

QString ProgrammerMaintenance::off()
{
    QString failure;
    if (ask(kOff, kOffAnswer, failure)) {
        m_status.engineRunning = false;
        m_status.trackPowerOn = false;
        m_status.notifyChanged();
        m_log.addLine(QStringLiteral("All OFF"));
    }
    return failure;
}

bool ProgrammerMaintenance::ask(char command, char answer, QString &failure)
{
    LinkHold hold(m_link);
    m_link.write(QByteArray(1, command));
    WaitFor request;
    request.letters = QByteArray(1, answer);
    request.timeLimitMs = kAnswerMs;
    const WaitResult result = m_link.wait(request);
    // Any other end of the wait, such as a cancel, leaves failure empty, so the caller shows no
    // message.
    if (result.end == WaitEnd::TimeLimit || result.end == WaitEnd::PortError) {
        failure = QStringLiteral("The Programmer did not answer '%1' within 10 seconds.")
                      .arg(QLatin1Char(command));
    }
    return result.sawLetter();
}
