#pragma once

#include <QtGlobal>

// Shared numeric rules of the drawings.
namespace GrcGeometry {

// Pixels per millimetre at a zoom: one pixel counts as one point.
inline double drawFactor(double zoom)
{
    return 72.0 * zoom / 25.4;
}

// Rounds to the nearest whole pixel, ties to even. Damaged files may hold huge or non-finite
// coordinates: those are pinned to a range the rasteriser handles.
double devicePixel(double value);

} // namespace GrcGeometry
