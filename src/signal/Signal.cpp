/*
 * Turns a library drawing into a placed signal. setGraphic copies the item, then derives the pads,
 * the path groups per drawing role, the lamp colours and the aspect masks from that copy's tagged
 * paths and its key=value list. Sizes are kept relative to the signal and shifted to the surface
 * by updateRegions whenever setGraphic or moveTo changes them.
 */
#include "Signal.h"

#include "LampColours.h"
#include "SignalTags.h"

#include <QHash>

using SignalGeometry::mmToPx;

namespace {

// The foot of a signal (its lowest 5 mm) is left out of its hit region so pads below stay
// reachable.
constexpr double kFootMm = 5.0;

// The colour a path shows: its fill when it has one, else its outline.
GrcColour pathColour(const GrcPath &path)
{
    return path.hasFill == 1 ? path.fillColour : path.outlineColour;
}

} // namespace

// Lamps stay black until classifyPaths finds a path for them.
Signal::Signal(const QColor &wireColour) : m_wireColour(wireColour)
{
    m_lightColour.fill(QColor(Qt::black));
}

void Signal::setGraphic(const GrcItem &item, const QString &familyName)
{
    // The clone must come first because each later step reads m_graphic, and bounds must be known
    // before toRelativePixels fills m_rect.
    m_graphic = item.clone();
    m_familyName = familyName;
    m_graphic->buildCvList();
    m_bounds = m_graphic->paths.bounds();
    m_rect = toRelativePixels(m_bounds);
    buildPads();
    classifyPaths();
    readAspects();
    updateRegions();
}

void Signal::moveTo(int left, int top)
{
    m_left = left;
    m_top = top;
    updateRegions();
}

QPoint Signal::padCentre(int index) const
{
    return pad(index).centre() + QPoint(m_left, m_top);
}

PixelRect Signal::toRelativePixels(const GrcRect &mm) const
{
    const double ox = m_graphic->originX;
    const double oy = m_graphic->originY;
    // Drawing y grows upward and surface y downward, hence the negation. With the origin at 0,0, a
    // box at x 0, y 10, 5 wide and 10 high gives left 0, top -28, right 14, bottom 0.
    return {mmToPx(mm.x - ox), -mmToPx(mm.y - oy), mmToPx(mm.x - ox + mm.width),
            -mmToPx(mm.y - oy - mm.height)};
}

void Signal::buildPads()
{
    m_pads.clear();
    for (const auto &path : m_graphic->paths) {
        if (path->tag() != QLatin1String("Pad"))
            continue;
        Pad pad;
        // Pads stay in path order; hasPad and pad() index that order, while number holds the
        // rounded tag.
        pad.number = int(std::nearbyint(path->data->tagNumber));
        pad.rect = toRelativePixels(path->bounds());
        pad.centreX = (pad.rect.left + pad.rect.right) / 2;
        pad.centreY = (pad.rect.top + pad.rect.bottom) / 2;
        pad.colourCode = LampColours::colourCode(pathColour(*path));
        m_pads.push_back(pad);
    }
}

void Signal::classifyPaths()
{
    auto makeList = [this] { return std::make_unique<GrcPathList>(m_graphic.get()); };
    m_outlinePaths = makeList();
    m_textPaths = makeList();
    m_texturePaths = makeList();
    for (auto &list : m_lightPaths)
        list = makeList();
    for (const auto &path : m_graphic->paths) {
        const QString tag = path->tag();
        // Pads are also drawn with the outline, so they land in both the pad list and this group.
        if (tag == QLatin1String("Outline") || tag == QLatin1String("Pad")) {
            m_outlinePaths->append(path->clone());
        } else if (tag == QLatin1String("Text")) {
            m_textPaths->append(path->clone());
        } else if (tag == QLatin1String("Texture")) {
            m_texturePaths->append(path->clone());
        } else if (const int lamp = lampNumberOfTag(tag); lamp > 0) {
            m_lightPaths.at(std::size_t(lamp - 1))->append(path->clone());
            m_lightColour.at(std::size_t(lamp - 1)) = grcToQColor(pathColour(*path));
            m_lightColourCode.at(std::size_t(lamp - 1)) =
                LampColours::colourCode(pathColour(*path));
        }
    }
}

void Signal::readAspects()
{
    QHash<QString, QString> entries;
    for (const QString &line : m_graphic->cvList) {
        const qsizetype equals = line.indexOf(u'=');
        // The key must be non-empty, and the first line with a given key wins.
        if (equals > 0 && !entries.contains(line.left(equals)))
            entries.insert(line.left(equals), line.mid(equals + 1));
    }
    m_totalAspects = 0;
    for (int a = 1; a <= kMaxAspects; ++a) {
        SignalAspect &aspect = m_aspects.at(std::size_t(a - 1));
        bool allFound = true;
        for (int j = 0; j < 4; ++j) {
            // Aspect a reads keys 4(a-1) to 4(a-1)+3, so aspect 2 reads "4" to "7". Values are
            // clamped to 0..255, and text that is not a number reads as 0.
            const auto found = entries.constFind(QString::number(4 * (a - 1) + j));
            if (found == entries.cend()) {
                allFound = false;
                aspect.masks.at(std::size_t(j)) = 0;
            } else {
                aspect.masks.at(std::size_t(j)) = quint8(qBound(0.0, found->toDouble(), 255.0));
            }
        }
        // The count is the highest fully defined aspect, so a gap in aspect 2 with 1 and 3
        // complete still gives 3, and aspect 2 keeps zeros for its missing masks.
        if (allFound)
            m_totalAspects = a;
    }
}

void Signal::updateRegions()
{
    m_region = m_rect.translated(m_left, m_top);
    // The foot is mmToPx(5) = 14 pixels.
    m_region.bottom -= mmToPx(kFootMm);
    for (Pad &pad : m_pads)
        pad.region = pad.rect.translated(m_left, m_top);
}
