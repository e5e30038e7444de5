#pragma once

#include "GrcPathData.h"
#include "GrcRecords.h"

#include <memory>
#include <optional>

// One drawable path: its figures, fill and outline, and an optional tag record.
class GrcPath
{
public:
    GrcPath() = default;
    GrcPath(const GrcPath &) = delete;
    GrcPath &operator=(const GrcPath &) = delete;

    GrcFigureList figures; // empty = none
    quint8 hasFill = 0;
    GrcColour fillColour = 0;
    quint8 hasOutline = 0;
    GrcColour outlineColour = 0;
    double outlineWidth = 0; // mm
    std::unique_ptr<GrcPathData> data;

    // The tag of the path data, empty without data.
    QString tag() const { return data ? data->tag : QString(); }

    // Deep copy; the cached bounds are not carried over.
    std::unique_ptr<GrcPath> clone() const;

    // The zero rectangle without figures; computed once otherwise.
    GrcRect bounds() const;

private:
    mutable std::optional<GrcRect> m_bounds;
};
