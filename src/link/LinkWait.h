#pragma once

#include <QByteArray>

#include <optional>

// What ends a wait on the link. Several may be given; the first one met ends it.
struct WaitFor
{
    // Ends once this many bytes were read (0: no count).
    int byteCount = 0;
    // Ends on reading one of these bytes.
    QByteArray letters;
    // Ends once the reply clock, restarted by the wait, passes this many ticks.
    std::optional<int> tickLimit;
    // Ends once this much time has passed since the wait began.
    std::optional<int> timeLimitMs;
    // A pause reads nothing, so the bytes arriving meanwhile stay for whoever reads next.
    bool readBytes = true;
    // Time slept per turn by a wait that reads nothing.
    int pauseSliceMs = 10;
    bool cancellable = true;
};

enum class WaitEnd { BytesCollected, LetterSeen, TickLimit, TimeLimit, Cancelled, PortError };

struct WaitResult
{
    WaitEnd end = WaitEnd::TimeLimit;
    // Every byte read, in order, whatever ended the wait.
    QByteArray bytes;
    // Reply ticks counted when the wait ended (tick-limited waits only).
    int ticks = 0;

    bool sawLetter() const { return end == WaitEnd::LetterSeen; }
};
