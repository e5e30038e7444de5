/*
 * Copies a path and computes its bounds lazily.
 */
#include "GrcPath.h"

std::unique_ptr<GrcPath> GrcPath::clone() const
{
    auto copy = std::make_unique<GrcPath>();
    copy->figures = figures;
    copy->hasFill = hasFill;
    copy->fillColour = fillColour;
    copy->hasOutline = hasOutline;
    copy->outlineColour = outlineColour;
    copy->outlineWidth = outlineWidth;
    if (data)
        copy->data = data->clone();
    return copy;
}

GrcRect GrcPath::bounds() const
{
    // With no figures, the zero rectangle is returned without filling the cache.
    if (figures.empty())
        return {};
    if (!m_bounds) {
        GrcRect bounds = figures.front().bounds();
        for (auto figure = figures.begin() + 1; figure != figures.end(); ++figure)
            bounds = grcUnite(bounds, figure->bounds());
        // The cache is filled once and nothing in this class clears it.
        m_bounds = bounds;
    }
    return *m_bounds;
}
