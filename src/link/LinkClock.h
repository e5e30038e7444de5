#pragma once

#include <QtGlobal>

#include <functional>

// Time as the link sees it: wall clock, sleeping, pumping window events and the 100 ms reply
// timer. The virtual implementation lets protocol tests run exactly to the tick in microseconds.
class LinkClock
{
public:
    static constexpr int kReplyTickMs = 100;

    virtual ~LinkClock() = default;

    virtual qint64 nowMs() const = 0;
    virtual void sleep(int ms) = 0;
    // Lets pending window events (and the reply timer) run.
    virtual void pump() = 0;

    // The reply timer calls onTick every kReplyTickMs while enabled; ticks are delivered by pump().
    virtual void setReplyTimerEnabled(bool enabled) = 0;
    void setReplyTickHandler(std::function<void()> onTick) { m_onTick = std::move(onTick); }

protected:
    void deliverTick()
    {
        if (m_onTick)
            m_onTick();
    }

private:
    std::function<void()> m_onTick;
};
