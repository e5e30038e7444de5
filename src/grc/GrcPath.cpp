#include "GrcPath.h"

std::unique_ptr<TGrcPath> TGrcPath::Clone() const
{
    auto copy = std::make_unique<TGrcPath>();
    copy->Figures = Figures;
    copy->HasFill = HasFill;
    copy->FillColour = FillColour;
    copy->HasOutline = HasOutline;
    copy->OutlineColour = OutlineColour;
    copy->OutlineWidth = OutlineWidth;
    if (Data)
        copy->Data = Data->Clone();
    return copy;
}

GrcRect TGrcPath::GetBounds() const
{
    if (Figures.empty())
        return {};
    if (!m_bounds) {
        GrcRect bounds = Figures.front().bounds();
        for (auto figure = Figures.begin() + 1; figure != Figures.end(); ++figure)
            bounds = grcUnite(bounds, figure->bounds());
        m_bounds = bounds;
    }
    return *m_bounds;
}
