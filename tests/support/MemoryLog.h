#pragma once

#include "LineLog.h"

#include <QStringList>

#include <optional>

class MemoryLog final : public LineLog
{
public:
    void addLine(const QString &line) override
    {
        ++added;
        lines << line;
        if (keepLast && lines.size() > *keepLast)
            lines.removeFirst();
    }
    QStringList lines;
    // Every line added, kept or not.
    qint64 added = 0;
    // A long run reads its log rather than keeping it: only this many last lines stay.
    std::optional<qsizetype> keepLast;
};
