#pragma once

#include "GrcRecords.h"

#include <QColor>

// Lamp colour codes: the path colours a decoder output can light, matched exactly.
namespace LampColours {

int colourCode(GrcColour colour);

// The colour of a lamp of that code at a brightness; code 0 is always black.
QColor simulatedColour(int code, int intensity);

} // namespace LampColours
