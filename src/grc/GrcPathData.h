#pragma once

#include "GrcRecords.h"

#include <QString>

#include <memory>

// The tag record of a path: what the path means to the signal model ("Pad", "Out3", "CV", ...).
class GrcPathData
{
public:
    qint32 version = 0;
    qint16 tagKind = 0;
    QString tag;
    GrcColour tagColour = 0;
    double tagNumber = 0;
    double tagValue = 0;
    qint32 tagExtra = 0;

    std::unique_ptr<GrcPathData> clone() const { return std::make_unique<GrcPathData>(*this); }
};
