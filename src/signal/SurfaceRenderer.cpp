/*
 * Paints the surface back to front: white background, grid, signals, the controller, fixed wires
 * and last the dragged wire, so wires lie over the devices. Each signal is drawn in one of four
 * ways, chosen in order by its moving flag, whether the mouse is held, the selected aspect and the
 * simulation state. Fixed wires come from the layout's wiring tables; entries whose signal or pad
 * is absent are skipped. Painter state is saved and restored around the whole pass.
 */
#include "SurfaceRenderer.h"

#include "GrcDraw.h"
#include "SignalLayout.h"

#include <QPainter>

namespace {

const QColor kGridColour(192, 192, 192);
const QColor kPinColour(Qt::red);
const QColor kLabelColour(0, 0, 255);
constexpr int kWireWidth = 2;
constexpr int kDragWireWidth = 3;
constexpr int kLabelTopInset = 2;
constexpr int kTitleRise = 30;

QFont boldArial(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}

QRect toQRect(const PixelRect &rect)
{
    // PixelRect's right and bottom are exclusive while QRect's corner form is inclusive, hence the
    // -1: left 10, right 20 gives a QRect 10 pixels wide.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// One-pixel lines as filled rectangles: the same pixels, a fraction of the raster engine's cost of
// drawing hundreds of long lines.
void paintGrid(QPainter &painter, QSize size)
{
    const int step = SignalGeometry::kGridStep;
    for (int x = 0; x < size.width(); x += step)
        painter.fillRect(x, 0, 1, size.height(), kGridColour);
    for (int y = 0; y < size.height(); y += step)
        painter.fillRect(0, y, size.width(), 1, kGridColour);
}

void paintSignal(QPainter &painter, const Signal &signal, const SurfaceView &view)
{
    const int x = signal.left();
    const int y = signal.top();
    // A moving signal shows only its bounding box, drawn in its wire colour.
    if (signal.isMoving()) {
        painter.setPen(QPen(signal.wireColour(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(toQRect(signal.rect().translated(x, y)));
        return;
    }
    // While any mouse button is held, signals show only outline and text paths.
    if (view.mouseHeld) {
        drawPaths(signal.outlinePaths(), painter, x, 1.0, y);
        drawPaths(signal.textPaths(), painter, x, 1.0, y);
        return;
    }
    // Aspect 0 is "All/Outline": the full graphic plus a black box round every pad.
    if (view.selectedAspect < 1) {
        drawItem(signal.graphic(), painter, x, 1.0, y);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < signal.padCount(); ++i)
            painter.drawRect(toQRect(signal.pad(i).region));
        return;
    }
    drawPaths(signal.texturePaths(), painter, x, 1.0, y);
    drawPaths(signal.outlinePaths(), painter, x, 1.0, y);
    // Simulating fills each lamp that has light paths with its current colour; otherwise only the
    // selected aspect's lamp is outlined.
    if (view.simulating) {
        for (int lamp = 1; lamp <= Signal::kLamps; ++lamp) {
            if (!signal.lightPaths(lamp).isEmpty())
                drawPathsFilled(signal.lightPaths(lamp), painter, x, signal.lightColour(lamp), 1.0,
                                y);
        }
    } else {
        // The selected aspect is shifted by the signal's offset: aspect 5 on a signal with offset
        // 3 outlines lamp 2; a result outside 1..kLamps draws no lamp.
        const int lamp = view.selectedAspect - signal.aspectOffset();
        if (lamp >= 1 && lamp <= Signal::kLamps)
            drawPaths(signal.lightPaths(lamp), painter, x, 1.0, y);
    }
    drawPaths(signal.textPaths(), painter, x, 1.0, y);
}

void paintPin(QPainter &painter, const Pad &pin, const QString &label, int labelTop)
{
    painter.setPen(QPen(kPinColour, 1));
    painter.setBrush(Qt::NoBrush);
    const QRect square = toQRect(pin.region);
    painter.drawRect(square);
    painter.setPen(kLabelColour);
    // A 41-pixel box spans 20 pixels each side of the pin's centre column.
    const QRect labelBox(square.center().x() - 20, labelTop, 41, 14);
    painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop, label);
}

void paintController(QPainter &painter, const Controller &controller)
{
    const int w = controller.width();
    const int h = controller.height();
    const int left = controller.left();
    const int top = controller.top();
    if (controller.isMoving()) {
        painter.setPen(QPen(Qt::blue, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(toQRect(controller.relativeRect().translated(left, top)));
        return;
    }
    // left and top are the controller's centre, so the body spans half its size each way.
    painter.fillRect(QRect(left - w / 2, top - h / 2, w, h), Qt::black);
    // Both fonts are built once, on the first paint.
    static const QFont labelFont = boldArial(12);
    static const QFont titleFont = boldArial(24);
    painter.setFont(labelFont);
    const int labelTop = top - h / 2 + kLabelTopInset;
    for (const Pad &pin : controller.commonPins())
        paintPin(painter, pin, QStringLiteral("Com"), labelTop);
    for (const Pad &pin : controller.outputPins())
        paintPin(painter, pin, QString::number(pin.number), labelTop);
    painter.setFont(titleFont);
    painter.setPen(kLabelColour);
    // The title box starts kTitleRise above the body's bottom edge.
    const QRect titleBox(left - w / 2, top + h / 2 - kTitleRise, w, 30);
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Signal Decoder %1").arg(controller.outputs()));
}

void paintWires(QPainter &painter, const SignalLayout &layout)
{
    const Controller &controller = layout.controller();
    // An output entry with value 0 or less has no wire; each wired output gets one line from its
    // pin to the recorded pad.
    for (int k = 1; k <= controller.outputs(); ++k) {
        const WireEntry &entry = layout.outputWiring(k);
        const Signal *signal = layout.signalAt(entry.signal);
        if (entry.value <= 0 || !signal || !signal->hasPad(entry.pad))
            continue;
        painter.setPen(QPen(signal->wireColour(), kWireWidth));
        painter.drawLine(controller.outputPinCentre(k), signal->padCentre(entry.pad));
    }
    for (int common = 1; common <= controller.commons(); ++common) {
        // Common wires are looked up per slot over all kSlots places, one line for each slot with
        // a positive value for that common.
        for (int slot = 1; slot <= SignalLayout::kSlots; ++slot) {
            const Signal *signal = layout.signalAt(slot);
            if (layout.commonWiring(common, slot).value <= 0 || !signal || !signal->hasPad(0))
                continue;
            painter.setPen(QPen(signal->wireColour(), kWireWidth));
            painter.drawLine(controller.commonPinCentre(common), signal->padCentre(0));
        }
    }
}

void paintDraggedWire(QPainter &painter, const SurfaceView &view)
{
    // Thicker red line, with a red marker at the pin end and a green one at the mouse end.
    painter.setPen(QPen(Qt::red, kDragWireWidth));
    painter.drawLine(view.wireStart, view.wireEnd);
    const int r = SurfaceEditor::kMarkerRadius;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::red);
    painter.drawEllipse(view.wireStart, r, r);
    painter.setBrush(QColor(0, 255, 0));
    painter.drawEllipse(view.wireEnd, r, r);
}

} // namespace

void paintSurface(QPainter &painter, const SignalLayout &layout, const SurfaceView &view)
{
    painter.save();
    // Antialiasing is off so one-pixel grid lines and outlines land on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), view.size), Qt::white);
    paintGrid(painter, view.size);
    for (int slot = 1; slot <= layout.highestSignal(); ++slot) {
        if (const Signal *signal = layout.signalAt(slot))
            paintSignal(painter, *signal, view);
    }
    paintController(painter, layout.controller());
    paintWires(painter, layout);
    if (view.wireDrag != SurfaceEditor::WireDrag::None)
        paintDraggedWire(painter, view);
    painter.restore();
}
