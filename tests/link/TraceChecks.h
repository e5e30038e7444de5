#pragma once

#include "TraceFormat.h"
#include "TraceReader.h"

// What must hold for any bytes given to the trace reader, shared by the fuzz target and the
// mutation run: a refusal names a line and keeps nothing; a trace read is ordered by line and
// reads back to the same events once written again.
namespace TraceChecks {

inline bool readSound(QByteArrayView bytes)
{
    const TraceReadResult result = TraceReader::parse(bytes);
    if (!result.isOk())
        return result.entries.isEmpty() && result.error.startsWith(QLatin1String("line "));
    QByteArray written;
    int lastLine = 0;
    for (const TraceEntry &entry : result.entries) {
        if (entry.line <= lastLine || entry.event.ms < 0)
            return false;
        lastLine = entry.line;
        written += TraceFormat::line(entry.event, 0);
    }
    const TraceReadResult reread = TraceReader::parse(written);
    if (!reread.isOk() || reread.entries.size() != result.entries.size())
        return false;
    for (qsizetype i = 0; i < result.entries.size(); ++i)
        if (reread.entries.at(i).event != result.entries.at(i).event)
            return false;
    return true;
}

} // namespace TraceChecks
