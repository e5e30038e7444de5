/*
 * Maps a function number to its group byte and bit through the kGroups table, and keeps the six
 * bytes that are sent.
 */
#include "FunctionGroupBits.h"

namespace {

struct GroupRange
{
    int first;
    int last;
};

constexpr std::array<GroupRange, FunctionGroupBits::kGroupCount> kGroups{{
    {0, 0},
    {1, 4},
    {5, 8},
    {9, 12},
    {13, 20},
    {21, 28},
}};

} // namespace

FunctionGroupBits::Location FunctionGroupBits::locate(int function)
{
    Q_ASSERT(function >= 0 && function < kFunctionCount);
    for (int group = 0; group < kGroupCount; ++group) {
        const GroupRange &range = kGroups.at(group);
        // The groups are in ascending order, so the first group whose last function is at least
        // the wanted one holds it. For example, F10 falls in group 3 (9 to 12) with mask 1 << 1 =
        // 0x02.
        if (function <= range.last)
            return {group, quint8(1u << (function - range.first))};
    }
    // Only a function above 28 gets here; mask 0 means apply() changes no bit.
    return {kGroupCount - 1, 0};
}

int FunctionGroupBits::apply(int function, bool on)
{
    const Location where = locate(function);
    quint8 &bits = m_bits.at(where.group);
    bits = on ? quint8(bits | where.mask) : quint8(bits & ~where.mask);
    return where.group;
}
