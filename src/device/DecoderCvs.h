#pragma once

#include <QMap>
#include <QtGlobal>

#include <array>

// The CVs that say what a decoder is and which address it answers to.
namespace DecoderCv {

inline constexpr int kShortAddress = 1; // an accessory decoder's address, low bits
inline constexpr int kVersion = 7;
inline constexpr int kManufacturer = 8;
inline constexpr int kAccessoryAddressHigh = 9;
inline constexpr int kLongAddressHigh = 17;
inline constexpr int kLongAddressLow = 18;
inline constexpr int kConsistAddress = 19;
inline constexpr int kConfiguration = 29;

// Read for every decoder, in this order; an accessory decoder also needs CV 9.
inline constexpr std::array<int, 7> kIdentityCvs = {
    kVersion,        kManufacturer,   kShortAddress, kLongAddressHigh,
    kLongAddressLow, kConsistAddress, kConfiguration};

} // namespace DecoderCv

// The addresses a locomotive decoder answers to: short ones in CV 1, long ones in CVs 17 and 18
// as (CV 17 - 192) * 256 + CV 18, CV 17 from 192 to 231.
namespace LocomotiveAddress {
inline constexpr int kLowest = 1;
inline constexpr int kHighestShort = 127;
inline constexpr int kHighest = 10239;
inline constexpr int kLongHighBase = 192;
inline constexpr int kLongHighTop = 231;
} // namespace LocomotiveAddress

// CV values as read from a decoder or taken from a file, by CV number.
using CvValues = QMap<int, quint8>;
