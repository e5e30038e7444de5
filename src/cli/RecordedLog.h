#pragma once

#include "LineLog.h"

#include <QStringList>

// A page's log kept in memory: the command line reads outcomes from the same lines the window
// shows.
class RecordedLog final : public LineLog
{
public:
    void addLine(const QString &line) override { lines.append(line); }
    QStringList lines;
};
