#pragma once

#include <QtGlobal>

#include <array>

// One aspect: the Enable, Aspect, Flash and Flash Phase B masks. In a signal bit n-1 is lamp pad n;
// in the controller aspect table bit k-1 is output k, and `owners` names the slot owning output k.
struct SignalAspect
{
    enum Mask { Enable = 0, Lit = 1, Flash = 2, FlashPhaseB = 3 };

    std::array<quint8, 4> masks{};
    std::array<int, 8> owners{};

    bool operator==(const SignalAspect &) const = default;
};

inline constexpr int kMaxAspects = 48;
