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

// Callers measure in whole milliseconds of nowMs(), so a sleep ends when nowMs() has advanced by
// ms: sleeping ms from a moment part-way into a millisecond would wake up to one late, and a
// reply due at a given millisecond would be noticed late on every read.
void RealLinkClock::sleep(int ms)
{
    if (ms <= 0)
        return;
    const qint64 deadlineNs = (m_elapsed.elapsed() + ms) * 1'000'000;
    const qint64 remainingNs = deadlineNs - m_elapsed.nsecsElapsed();
    if (remainingNs > 0)
        QThread::usleep(static_cast<unsigned long>((remainingNs + 999) / 1000));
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
