#include "RealLinkClock.h"

#include <QCoreApplication>
#include <QThread>

RealLinkClock::RealLinkClock()
{
    m_elapsed.start();
    m_replyTimer.setInterval(kReplyTickMs);
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_replyTimer, &QTimer::timeout, [this] { deliverTick(); });
}

qint64 RealLinkClock::nowMs() const
{
    return m_elapsed.elapsed();
}

void RealLinkClock::sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void RealLinkClock::pump()
{
    QCoreApplication::processEvents();
}

void RealLinkClock::setReplyTimerEnabled(bool enabled)
{
    if (enabled)
        m_replyTimer.start();
    else
        m_replyTimer.stop();
}
