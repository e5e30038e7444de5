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

// CV values as read from a decoder or taken from a file, by CV number.
using CvValues = QMap<int, quint8>;
