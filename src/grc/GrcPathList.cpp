#include "GrcPathList.h"

#include "GrcItem.h"

double TGrcPathList::originX() const
{
    return m_owner ? m_owner->OriginX : 0.0;
}

double TGrcPathList::originY() const
{
    return m_owner ? m_owner->OriginY : 0.0;
}

void TGrcPathList::append(std::unique_ptr<TGrcPath> path)
{
    m_paths.push_back(std::move(path));
    m_bounds.reset();
}

GrcRect TGrcPathList::GetBounds() const
{
    if (!m_bounds) {
        const double marker = m_owner ? m_owner->MarkerSize : 0.0;
        // A square centred on the origin, so the origin is always inside the bounds.
        GrcRect bounds{originX() - marker / 2, originY() + marker / 2, marker, marker};
        for (const auto &path : m_paths) {
            if (!path->Figures.empty())
                bounds = grcUnite(bounds, path->GetBounds());
        }
        m_bounds = bounds;
    }
    return *m_bounds;
}
