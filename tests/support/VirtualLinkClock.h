#pragma once

#include "LinkClock.h"

#include <functional>

// Virtual time: sleeps and silent reads advance it, pump() delivers the reply ticks that are due.
class VirtualLinkClock final : public LinkClock
{
public:
    qint64 nowMs() const override { return m_now; }
    void sleep(int ms) override;
    void pump() override;
    void setReplyTimerEnabled(bool enabled) override;

    bool replyTimerEnabled() const { return m_timerEnabled; }
    int pumpCount() const { return m_pumpCount; }
    // Runs on every pump, like a user event arriving during a wait.
    std::function<void()> onPump;
    // Also lets real Qt events run on pump (for tests that drive widgets during a wait).
    bool processQtEvents = false;

private:
    qint64 m_now = 0;
    qint64 m_nextTick = 0;
    bool m_timerEnabled = false;
    int m_pumpCount = 0;
};
