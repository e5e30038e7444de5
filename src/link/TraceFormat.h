#pragma once

#include "WireEvent.h"

#include <QByteArray>

// The wire trace file, plain text a user can read and attach to a bug report, one event a line:
//
//        0 open /dev/ttyUSB0
//       12 out 56
//      131 in  30
//     2107 baud 115200
//     2210 read error
//     2250 close
//
// The milliseconds since the trace started, right-justified in 8 columns (wider when larger),
// a space, then "out xx" for a byte the program sent, "in  xx" for a byte it received (two
// lower-case hex digits), or a note: "open NAME", "open NAME failed: REASON", "close",
// "baud N" or "read error". Lines end with a line feed.
namespace TraceFormat {

inline constexpr int kTimeColumns = 8;

// The line for an event (with its line feed), timed from originMs.
QByteArray line(const WireEvent &event, qint64 originMs);

} // namespace TraceFormat
