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
    // Like every exchange: the buttons wait, a Cancel ends the wait, and the link is handed
    // back at the end, whatever a port error reserved meanwhile.
    const LinkHold hold(m_link);
    askStatus();
}

void StatusPoll::askStatus()
{
    using namespace ProgrammerCommands;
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
