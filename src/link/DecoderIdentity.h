#pragma once

#include <QtGlobal>

// Manufacturer id (CV 8) that decoders of our own make report. 13 is the DCC id set aside for
// public-domain and do-it-yourself decoders, which is what ours are.
inline constexpr quint8 OwnMakerId = 13;

// Where a decoder keeps its model number: CV 508 low byte, 509 middle, 510 high. All three at 255
// (0xFFFFFF) mean a decoder without a model.
inline constexpr int kModelCvLow = 508;
inline constexpr int kModelCvMiddle = 509;
inline constexpr int kModelCvHigh = 510;
