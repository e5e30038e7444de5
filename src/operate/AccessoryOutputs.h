#pragma once

#include "AccessoryAddress.h"

#include <array>

// The coil last commanded for every accessory address, one byte per group: bits 2k - 2 and
// 2k - 1 are the red and green coils of the group's k-th address.
class AccessoryOutputs
{
public:
    // Power On forgets the groups below this one.
    static constexpr int kPowerOnClearedGroups = 256;

    quint8 group(int group) const { return m_groups.at(group); }
    void record(int address, Coil coil);
    void clearAfterPowerOn();

    static quint8 redBit(int pair) { return quint8(1u << (2 * pair - 2)); }
    static quint8 greenBit(int pair) { return quint8(1u << (2 * pair - 1)); }

private:
    std::array<quint8, AccessoryAddress::kGroupCount> m_groups{};
};
