/*
 * Test fixtures that describe signal models as GrcDescItem values and write them as a library file
 * into a temporary folder. The file is then loaded through loadLibrariesBelow, so tests get
 * GrcItem objects built by the real reader. Each model gets a body rectangle, one lamp per colour,
 * a text box, a row of pads and four CV paths per aspect.
 */
#include "SignalFixtures.h"

#include "GrcFixtures.h"

#include <stdexcept>

namespace SignalFixtures {

namespace {

GrcDescPath rectPath(double x, double y, double w, double h, GrcDescColour fill, const QString &tag,
                     double number = 0)
{
    // The four corners are listed clockwise from (x, y): (x, y), (x+w, y), (x+w, y+h), (x, y+h).
    GrcDescPath path = GrcFixtures::polygonPath(1, {x, y, x + w, y, x + w, y + h, x, y + h});
    path.fill = fill;
    path.outline = GrcDescColour{0, 0, 0};
    path.outlineWidth = 0.2;
    GrcDescData data;
    data.tag = tag;
    data.number = number;
    path.data = data;
    return path;
}

GrcDescPath cvPath(int number, int value)
{
    // The path carries no points; only its CV number and value matter.
    GrcDescPath path;
    GrcDescData data;
    data.tag = QStringLiteral("CV");
    data.number = number;
    data.value = value;
    path.data = data;
    return path;
}

} // namespace

GrcDescItem signalItem(const QString &name, const std::vector<GrcDescColour> &lampColours,
                       const std::vector<AspectBytes> &aspects, double padRowY)
{
    GrcDescItem item;
    item.name = name;
    item.originX = 25;
    item.originY = 10;
    item.paths.push_back(rectPath(-5, 0, 10, 40, {40, 40, 40}, QStringLiteral("Outline")));
    // Lamps stack upward 6 apart from y 35, so lamp 1 is at 35, lamp 2 at 29 and lamp 3 at 23.
    for (std::size_t i = 0; i < lampColours.size(); ++i)
        item.paths.push_back(rectPath(-2, 35 - 6 * double(i), 4, 4, lampColours[i],
                                      QStringLiteral("Out%1").arg(i + 1)));
    item.paths.push_back(rectPath(-2, 2, 4, 2, {255, 255, 255}, QStringLiteral("Text")));
    if (!lampColours.empty()) {
        // The loop runs one more time than there are lamps: pad 0 plus one pad per lamp, 5 apart
        // from x -10, each numbered by its index.
        for (std::size_t i = 0; i <= lampColours.size(); ++i)
            item.paths.push_back(rectPath(-10 + 5 * double(i), padRowY, 3, 3, {128, 128, 128},
                                          QStringLiteral("Pad"), double(i)));
    }
    for (std::size_t a = 0; a < aspects.size(); ++a) {
        // Aspect a takes CV numbers 4a to 4a+3, so the second aspect's third byte is number 6.
        for (int j = 0; j < 4; ++j)
            item.paths.push_back(cvPath(int(4 * a) + j, aspects[a][std::size_t(j)]));
    }
    return item;
}

Libraries::Libraries()
{
    const GrcDescColour red{255, 0, 0}, green{0, 255, 0}, orange{255, 127, 0};
    const auto main = GrcFixtures::library(
        {signalItem("Three", {red, green, orange}, {{7, 1, 0, 0}, {7, 2, 0, 0}, {7, 4, 4, 0}}),
         signalItem("Two", {red, green}, {{3, 1, 0, 0}, {3, 2, 0, 0}}),
         signalItem("Bare", {}, {{1, 1, 0, 0}}),
         signalItem("Inner", {red, green}, {{3, 1, 0, 0}, {3, 2, 0, 0}}, 20)});
    GrcFixtures::writeFile(dir.filePath("Data/Main.dat"), GrcFixtures::encode(main));
    // A non-empty result from the loader means it failed, and the fixture stops at once instead of
    // handing out missing items.
    if (!loadLibrariesBelow(libraries, {dir.path()}).isEmpty())
        throw std::runtime_error("fixture library not loaded");
}

const GrcItem &Libraries::item(const QString &name) const
{
    // Looks up family "Main" and then the item by name, without checking that either was found.
    return *libraries.findLibrary(QStringLiteral("Main"))->findItem(name);
}

} // namespace SignalFixtures
