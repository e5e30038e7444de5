/*
 * Moves virtual time only on positive sleeps; each pump delivers every reply tick that has fallen
 * due, then Qt events if asked, then onPump.
 */
#include "VirtualLinkClock.h"

#include <QCoreApplication>

void VirtualLinkClock::sleep(int ms)
{
    if (ms > 0)
        m_now += ms;
}

void VirtualLinkClock::pump()
{
    ++m_pumpCount;
    // One pump may deliver several ticks if time jumped past more than one interval.
    while (m_timerEnabled && m_now >= m_nextTick) {
        m_nextTick += kReplyTickMs;
        deliverTick();
    }
    if (processQtEvents)
        QCoreApplication::processEvents();
    if (onPump)
        onPump();
}

void VirtualLinkClock::setReplyTimerEnabled(bool enabled)
{
    m_timerEnabled = enabled;
    // Ticks restart one interval from now, so time spent disabled delivers no burst of missed
    // ticks.
    if (enabled)
        m_nextTick = m_now + kReplyTickMs;
}
