#pragma once

#include <QByteArray>

// Accessory decoders: addresses 1 to 2048, each with a red and a green coil, in groups of four
// consecutive addresses (group g covers 4g + 1 to 4g + 4).
enum class Coil : quint8 { Red = 0, Green = 1 };

namespace AccessoryAddress {

inline constexpr int kFirst = 1;
inline constexpr int kLast = 2048;
inline constexpr int kGroupCount = 512;
inline constexpr int kPairsPerGroup = 4;

inline bool isValid(int address)
{
    return address >= kFirst && address <= kLast;
}
inline int groupOf(int address)
{
    return (address - 1) / kPairsPerGroup;
}
// The address's position within its group, 1 to 4.
inline int pairOf(int address)
{
    return (address - 1) % kPairsPerGroup + 1;
}
inline int addressOf(int group, int pair)
{
    return kPairsPerGroup * group + pair;
}

// The operands of the 'T' command: (a - 1) div 256, (a - 1) mod 256, the coil.
QByteArray operands(int address, Coil coil);

} // namespace AccessoryAddress
