/*
 * Wall-clock LinkClock: nowMs() counts from construction, sleep() blocks the thread, and a precise
 * timer drives reply ticks.
 */
#pragma once

#include "LinkClock.h"

#include <QElapsedTimer>
#include <QTimer>

class RealLinkClock final : public LinkClock
{
public:
    RealLinkClock();

    qint64 nowMs() const override;
    void sleep(int ms) override;
    void pump() override;
    void setReplyTimerEnabled(bool enabled) override;

private:
    QElapsedTimer m_elapsed;
    QTimer m_replyTimer;
};
