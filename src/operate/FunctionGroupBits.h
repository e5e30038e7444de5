#pragma once

#include <QtGlobal>

#include <array>

// The six function-group bytes the Programmer sends for functions F0 to F28: group 0 holds F0,
// groups 1-3 hold F1-F4, F5-F8, F9-F12 in bits 0-3, groups 4 and 5 hold F13-F20 and F21-F28.
class FunctionGroupBits
{
public:
    static constexpr int kGroupCount = 6;
    static constexpr int kFunctionCount = 29;

    struct Location
    {
        int group;
        quint8 mask;
    };

    // Where function f (0..28) lives.
    static Location locate(int function);

    // Sets or clears the function's bit and returns its group number.
    int apply(int function, bool on);
    quint8 group(int group) const { return m_bits.at(group); }
    void clear() { m_bits.fill(0); }

private:
    std::array<quint8, kGroupCount> m_bits{};
};
