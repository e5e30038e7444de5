#pragma once

#include "SignalGeometry.h"

#include <vector>

// The signal decoder drawn below the signals: a body with a row of common and output pins.
class Controller
{
public:
    static constexpr int kHeight = 50;
    static constexpr int kPinSize = 14; // 5 mm
    static constexpr int kFirstPinInset = 20;

    // `outputs` 16 gives two commons; any other value an 8-output decoder with one.
    Controller(QPoint centre, int outputs);

    int left() const { return m_left; }
    int top() const { return m_top; }
    void moveTo(int left, int top);

    int outputs() const { return m_outputs; }
    int commons() const { return m_commons; }
    int width() const { return m_width; }
    int height() const { return kHeight; }
    // Relative to the centre; the top leaves room for the pins above the body.
    PixelRect relativeRect() const { return m_relative; }
    PixelRect region() const { return m_region; }

    bool isMoving() const { return m_moving; }
    void setMoving(bool moving) { m_moving = moving; }

    const std::vector<Pad> &outputPins() const { return m_outputPins; }
    const std::vector<Pad> &commonPins() const { return m_commonPins; }
    // Surface centre of output pin k (1-based) or common pin c (1-based).
    QPoint outputPinCentre(int output) const;
    QPoint commonPinCentre(int common) const;

private:
    void buildPins();
    void updateRegions();

    int m_left;
    int m_top;
    int m_outputs;
    int m_commons;
    int m_width;
    PixelRect m_relative;
    PixelRect m_region;
    bool m_moving = false;
    std::vector<Pad> m_outputPins;
    std::vector<Pad> m_commonPins;
};
