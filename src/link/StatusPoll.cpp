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
    if (m_link.LinkBusy())
        return;
    m_link.LinkPurge(true, true);
    m_link.LinkWrite(QByteArrayLiteral("I"));
    if (m_link.PortFailed()) {
        stop();
        return;
    }

    // A Cancel pressed while no operation ran is left over from nothing; honouring it would
    // silence the status bar until the next operation clears it.
    const bool cancelLeftOver = m_link.CancelRequested();
    m_link.startReplyWait();
    QByteArray reply;
    while ((cancelLeftOver || !m_link.CancelRequested()) && m_link.ReplyTicks() <= 2 &&
           reply.size() < kReplyLength) {
        quint8 byte = 0;
        if (m_link.LinkRead(byte) == 1)
            reply.append(char(byte));
        m_link.clock().pump();
    }
    m_link.stopReplyWait();
    m_status.applyStatusReply(reply);
}
