#pragma once

#include "GrcItem.h"
#include "SignalAspect.h"
#include "SignalGeometry.h"

#include <QColor>

#include <array>
#include <memory>
#include <vector>

// A light signal placed on the surface: its own copy of a library item, its lamp pads and aspects.
class Signal
{
public:
    static constexpr int kLamps = 8;

    explicit Signal(const QColor &wireColour);
    Signal(const Signal &) = delete;
    Signal &operator=(const Signal &) = delete;

    // Takes a copy of the item and derives pads, path classes and aspects from it.
    void setGraphic(const GrcItem &item, const QString &familyName);

    void moveTo(int left, int top);

    const GrcItem &graphic() const { return *m_graphic; }
    QString familyName() const { return m_familyName; }
    QString itemName() const { return m_graphic ? m_graphic->name : QString(); }
    int left() const { return m_left; }
    int top() const { return m_top; }
    // The whole drawing, relative to (left, top).
    PixelRect rect() const { return m_rect; }
    // The hit region: the drawing without its bottom 5 mm (the foot), on the surface.
    PixelRect region() const { return m_region; }

    bool isMoving() const { return m_moving; }
    void setMoving(bool moving) { m_moving = moving; }

    int padCount() const { return int(m_pads.size()); }
    Pad &pad(int index) { return m_pads.at(std::size_t(index)); }
    const Pad &pad(int index) const { return m_pads.at(std::size_t(index)); }
    bool hasPad(int index) const { return index >= 0 && index < padCount(); }
    // The surface centre of a pad.
    QPoint padCentre(int index) const;

    const GrcPathList &outlinePaths() const { return *m_outlinePaths; }
    const GrcPathList &textPaths() const { return *m_textPaths; }
    const GrcPathList &texturePaths() const { return *m_texturePaths; }
    // Lamp n's paths (1..8); empty when the drawing has none.
    const GrcPathList &lightPaths(int lamp) const
    {
        return *m_lightPaths.at(std::size_t(lamp - 1));
    }

    QColor wireColour() const { return m_wireColour; }
    quint8 aspectOffset() const { return m_aspectOffset; }
    void setAspectOffset(quint8 offset) { m_aspectOffset = offset; }
    const SignalAspect &aspect(int number) const { return m_aspects.at(std::size_t(number - 1)); }
    int totalAspects() const { return m_totalAspects; }

    QColor lightColour(int lamp) const { return m_lightColour.at(std::size_t(lamp - 1)); }
    void setLightColour(int lamp, const QColor &colour)
    {
        m_lightColour.at(std::size_t(lamp - 1)) = colour;
    }
    int lightColourCode(int lamp) const { return m_lightColourCode.at(std::size_t(lamp - 1)); }

private:
    PixelRect toRelativePixels(const GrcRect &mm) const;
    void buildPads();
    void classifyPaths();
    void readAspects();
    void updateRegions();

    QString m_familyName;
    std::unique_ptr<GrcItem> m_graphic;
    GrcRect m_bounds;
    PixelRect m_rect;
    PixelRect m_region;
    int m_left = 0;
    int m_top = 0;
    bool m_moving = false;
    std::vector<Pad> m_pads;
    std::unique_ptr<GrcPathList> m_outlinePaths;
    std::array<std::unique_ptr<GrcPathList>, kLamps> m_lightPaths;
    std::unique_ptr<GrcPathList> m_textPaths;
    std::unique_ptr<GrcPathList> m_texturePaths;
    QColor m_wireColour;
    quint8 m_aspectOffset = 0;
    std::array<SignalAspect, kMaxAspects> m_aspects{};
    int m_totalAspects = 0;
    std::array<QColor, kLamps> m_lightColour;
    std::array<int, kLamps> m_lightColourCode{};
};
