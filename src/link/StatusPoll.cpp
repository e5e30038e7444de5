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
    using namespace ProgrammerCommands;
    if (m_link.isLinkBusy())
        return;
    m_link.purge(true, true);
    m_link.write(QByteArray(1, kStatus));
    if (m_link.isPortFailed()) {
        stop();
        return;
    }

    WaitFor request;
    request.byteCount = kStatusReplyLength;
    request.tickLimit = kStatusReplyTicks;
    // A Cancel pressed while no operation ran is left over from nothing; honouring it would
    // silence the status bar until the next operation clears it.
    request.cancellable = !m_link.isCancelRequested();
    m_status.applyStatusReply(m_link.wait(request).bytes);
}
