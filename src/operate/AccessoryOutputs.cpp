/*
 * Keeps the two coil bits of each address in its group's byte, with only the commanded coil set.
 */
#include "AccessoryOutputs.h"

#include <algorithm>

void AccessoryOutputs::record(int address, Coil coil)
{
    const int pair = AccessoryAddress::pairOf(address);
    quint8 &bits = m_groups.at(AccessoryAddress::groupOf(address));
    const quint8 set = coil == Coil::Green ? greenBit(pair) : redBit(pair);
    const quint8 cleared = coil == Coil::Green ? redBit(pair) : greenBit(pair);
    // For example, pair 3 green sets bit 5 and clears bit 4, so the pair never shows both coils.
    bits = quint8((bits | set) & ~cleared);
}

void AccessoryOutputs::clearAfterPowerOn()
{
    // Groups 0 to 255 cover addresses 1 to 1024; higher groups keep their bits.
    std::fill_n(m_groups.begin(), kPowerOnClearedGroups, quint8(0));
}
