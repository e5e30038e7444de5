#pragma once

#include "SurfaceEditor.h"

#include <QSize>

class QPainter;
class SignalLayout;

// What the surface shows besides the layout itself.
struct SurfaceView
{
    QSize size;
    int selectedAspect = 0; // 0 = "All/Outline"
    bool simulating = false;
    bool mouseHeld = false;
    SurfaceEditor::WireDrag wireDrag = SurfaceEditor::WireDrag::None;
    QPoint wireStart;
    QPoint wireEnd;
};

// Paints the configurator's surface: grid, signals by their state, the controller, the wires and
// the wire being dragged.
void paintSurface(QPainter &painter, const SignalLayout &layout, const SurfaceView &view);
