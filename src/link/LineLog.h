#pragma once

#include <QString>

// A page's log: operations append lines to it.
class LineLog
{
public:
    virtual ~LineLog() = default;
    virtual void addLine(const QString &line) = 0;
};
