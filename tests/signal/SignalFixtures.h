#pragma once

#include "GrcDescription.h"
#include "GrcLibraries.h"

#include <QTemporaryDir>

#include <array>
#include <memory>
#include <vector>

// Signal models for the configurator's tests, loaded through the real library reader.
namespace SignalFixtures {

using AspectBytes = std::array<int, 4>; // Enable, Aspect, Flash, Flash Phase B

// A signal drawn as a 10 mm x 40 mm body above its origin, with pad 0 and one pad per lamp in a row
// 3 mm below the origin (outside the body's hit region), and one lamp path "Out<n>" per colour.
GrcDescItem signalItem(const QString &name, const std::vector<GrcDescColour> &lampColours,
                       const std::vector<AspectBytes> &aspects, double padRowY = -4);

// Loaded libraries kept in a temporary folder: family "Main" holds "Three" (red, green, orange;
// three aspects, the third flashing lamp 3), "Two" (two aspects), "Bare" (no pads, one aspect) and
// "Inner" (like "Two", its pads drawn on the body).
struct Libraries
{
    Libraries();
    const GrcItem &item(const QString &name) const;

    QTemporaryDir dir;
    GrcLibraries libraries;
};

} // namespace SignalFixtures
