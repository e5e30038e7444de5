/*
 * Answers origin and bounds questions for a path list through its owner item, with zero when there
 * is no owner.
 */
#include "GrcPathList.h"

#include "GrcItem.h"

double GrcPathList::originX() const
{
    return m_owner ? m_owner->originX : 0.0;
}

double GrcPathList::originY() const
{
    return m_owner ? m_owner->originY : 0.0;
}

void GrcPathList::append(std::unique_ptr<GrcPath> path)
{
    m_paths.push_back(std::move(path));
    // Dropping the cache makes the next bounds call include the new path.
    m_bounds.reset();
}

GrcRect GrcPathList::bounds() const
{
    if (!m_bounds) {
        // For example, with origin (10, 20) and marker 4, the square starts at x 8 and top 22, 4
        // wide and 4 high, so its bottom is at 18.
        const double marker = m_owner ? m_owner->markerSize : 0.0;
        // A square centred on the origin, so the origin is always inside the bounds.
        GrcRect bounds{originX() - marker / 2, originY() + marker / 2, marker, marker};
        for (const auto &path : m_paths) {
            // Figureless paths are skipped, since their zero rectangle would pull in the point (0,
            // 0).
            if (!path->figures.empty())
                bounds = grcUnite(bounds, path->bounds());
        }
        m_bounds = bounds;
    }
    return *m_bounds;
}
