#pragma once

#include "WireEvent.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// An event read back from a trace file, with the line it came from.
struct TraceEntry
{
    WireEvent event;
    int line = 0;

    bool operator==(const TraceEntry &) const = default;
};

struct TraceReadResult
{
    QList<TraceEntry> entries;
    // Empty when the whole trace was read.
    QString error;

    bool isOk() const { return error.isEmpty(); }
};

// Reads the trace files written by TraceFileWriter (format in TraceFormat.h). A file that is
// not a trace is refused at its first line that does not read, naming it, so a replay never
// runs on half a trace.
namespace TraceReader {

// Larger files are refused before they are read.
inline constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

TraceReadResult parse(QByteArrayView text);
TraceReadResult readFile(const QString &path);

} // namespace TraceReader
