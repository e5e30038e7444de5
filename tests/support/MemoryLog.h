#pragma once

#include "LineLog.h"

#include <QStringList>

class MemoryLog final : public LineLog
{
public:
    void addLine(const QString &line) override { lines << line; }
    QStringList lines;
};
