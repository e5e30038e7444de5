#pragma once

#include <QPoint>

class SignalLayout;

// The mouse rules of the surface: moving signals and the controller, and drawing, picking up and
// dropping wires between controller pins and signal pads.
class SurfaceEditor
{
public:
    enum class WireDrag { None = 0, Common = 1, Output = 2 };
    static constexpr int kMarkerRadius = 4;

    explicit SurfaceEditor(SignalLayout &layout) : m_layout(layout) {}

    struct PressResult
    {
        bool grabbed = false; // something follows the mouse until the release
    };
    struct ReleaseResult
    {
        int releasedSignal = 0; // slot of a signal that was moved, to show in the panel
        bool changed = false;
    };

    PressResult press(QPoint point);
    // Returns whether the point lies over something that can be taken (for the cursor).
    bool move(QPoint point);
    ReleaseResult release(QPoint point);

    bool snapsToGrid() const { return m_toGrid; }
    void setSnapsToGrid(bool snap) { m_toGrid = snap; }

    bool isMouseHeld() const { return m_mouseHeld; }
    WireDrag wireDrag() const { return m_wireDrag; }
    QPoint wireStart() const { return m_wireStart; }
    QPoint wireEnd() const { return m_wireEnd; }
    QPoint lastMouse() const { return m_lastMouse; }

private:
    bool pickUpAtSignals(QPoint point);
    void startOutputWire(int output, QPoint point);
    void startCommonWire(int common, QPoint point);
    bool dropWire(QPoint point);
    bool isOverSomething(QPoint point) const;

    SignalLayout &m_layout;
    bool m_toGrid = true;
    bool m_mouseHeld = false;
    WireDrag m_wireDrag = WireDrag::None;
    QPoint m_wireStart;
    QPoint m_wireEnd;
    QPoint m_lastMouse;
};
