#pragma once

#include "GrcRecords.h"

#include <QString>

#include <memory>

// The tag record of a path: what the path means to the signal model ("Pad", "Out3", "CV", ...).
class TGrcPathData
{
public:
    qint32 Version = 0;
    qint16 TagKind = 0;
    QString Tag;
    GrcColour TagColour = 0;
    double TagNumber = 0;
    double TagValue = 0;
    qint32 TagExtra = 0;

    std::unique_ptr<TGrcPathData> Clone() const { return std::make_unique<TGrcPathData>(*this); }
};
