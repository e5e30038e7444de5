#include "StatusPoll.h"

#include "DeviceStatus.h"
#include "ProgrammerLink.h"

StatusPoll::StatusPoll(ProgrammerLink &link, DeviceStatus &status, QObject *parent)
    : QObject(parent), m_link(link), m_status(status)
{
    m_timer.setInterval(kPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &StatusPoll::pollOnce);
    connect(&m_link, &ProgrammerLink::portErrorLatched, this, &StatusPoll::stop);
}

void StatusPoll::start()
{
    m_timer.start();
}

void StatusPoll::stop()
{
    m_timer.stop();
}

void StatusPoll::pollOnce()
{
    if (m_link.isLinkBusy())
        return;
    const bool failedBefore = m_link.isPortFailed();
    askStatus();
    // An operation hands the link back at its end, but the poll is none: a port error it met
    // keeps the link reserved until the shell hands it back.
    if (m_link.isPortFailed() && !failedBefore)
        m_link.setReserved(true);
}

void StatusPoll::askStatus()
{
    using namespace ProgrammerCommands;
    // Like every exchange: the buttons wait, and a Cancel ends the wait.
    const LinkHold hold(m_link);
    m_link.purge(true, true);
    m_link.send(kStatus);
    if (m_link.isPortFailed()) {
        stop();
        return;
    }

    WaitFor request;
    request.byteCount = kStatusReplyLength;
    request.tickLimit = *kStatus.waitTicks;
    m_status.applyStatusReply(m_link.wait(request).bytes);
}
