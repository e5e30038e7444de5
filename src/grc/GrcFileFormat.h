#pragma once

#include <QtGlobal>

// Version thresholds and fixed sizes of the GRCLIB library format.
namespace GrcFormat {

inline constexpr char kSignature[] = "GRCLIB";

// Items: above 1002 a next-record offset follows the version; above 1004 nothing else is read.
inline constexpr qint32 kItemWithNextOffset = 1003;
inline constexpr qint32 kItemOriginInMm = 1003;
inline constexpr qint32 kItemWithExtraInfo = 1004;
inline constexpr qint32 kNewestItem = 1004;
// Paths of items above 1000 carry a data flag; outline widths are in mm from 1002 on.
inline constexpr qint32 kPathWithDataFlag = 1001;
inline constexpr qint32 kPathWidthInMm = 1002;
// Path data: above 1000 a next offset and the number and value; 1002 adds the extra field.
inline constexpr qint32 kDataWithNumbers = 1001;
inline constexpr qint32 kDataWithExtra = 1002;
inline constexpr qint32 kNewestData = 1002;

inline constexpr double kMmPerPoint = 25.4 / 72.0;

// The smallest possible encoding of each record, to bound declared counts.
inline constexpr qint64 kMinItemBytes = 4;
inline constexpr qint64 kMinPathBytes = 6;
inline constexpr qint64 kMinFigureBytes = 21;
inline constexpr qint64 kMinSegmentBytes = 18;

} // namespace GrcFormat
