#pragma once

#include "GrcPathData.h"
#include "GrcRecords.h"

#include <memory>
#include <optional>

// One drawable path: its figures, fill and outline, and an optional tag record.
class TGrcPath
{
public:
    TGrcPath() = default;
    TGrcPath(const TGrcPath &) = delete;
    TGrcPath &operator=(const TGrcPath &) = delete;

    GrcFigureList Figures; // empty = none
    quint8 HasFill = 0;
    GrcColour FillColour = 0;
    quint8 HasOutline = 0;
    GrcColour OutlineColour = 0;
    double OutlineWidth = 0; // mm
    std::unique_ptr<TGrcPathData> Data;

    // The tag of the path data, empty without data.
    QString tag() const { return Data ? Data->Tag : QString(); }

    // Deep copy; the cached bounds are not carried over.
    std::unique_ptr<TGrcPath> Clone() const;

    // The zero rectangle without figures; computed once otherwise.
    GrcRect GetBounds() const;

private:
    mutable std::optional<GrcRect> m_bounds;
};
