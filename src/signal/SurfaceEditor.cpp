/*
 * Turns mouse presses, moves and releases on the surface into changes of the shared SignalLayout.
 * A press picks up a signal, the controller or a wire end. A move drags whatever is flagged
 * moving, snapped to the grid when that is on. A release sets things down, lands or discards a
 * dragged wire, and reports what changed. A wire in flight is held in m_wireDrag, m_wireStart and
 * m_wireEnd together with the layout's draggedOutput, draggedCommon1 and draggedCommon2, which the
 * renderer reads, so the calls are expected in press, move, release order.
 */
#include "SurfaceEditor.h"

#include "SignalLayout.h"

SurfaceEditor::PressResult SurfaceEditor::press(QPoint point)
{
    m_mouseHeld = true;
    PressResult result;
    // Signals are tested first, then the controller, then the free pins; a later hit that starts a
    // wire overwrites the wire state set by an earlier one.
    result.grabbed = pickUpAtSignals(point);

    Controller &controller = m_layout.controller();
    // Passing the hit test both starts and clears the controller's move flag on every press.
    controller.setMoving(controller.region().contains(point));
    result.grabbed = result.grabbed || controller.isMoving();

    for (const Pad &pin : controller.outputPins()) {
        // An output pin that already has a wire starts no new one; that wire can only be picked up
        // again at its signal's lamp pad.
        if (pin.region.contains(point) && !m_layout.outputWiring(pin.number).isWired()) {
            startOutputWire(pin.number, point);
            result.grabbed = true;
        }
    }
    // Common pins start a wire even when already wired, since common wiring is kept per common and
    // per slot.
    for (const Pad &pin : controller.commonPins()) {
        if (pin.region.contains(point)) {
            startCommonWire(pin.number, point);
            result.grabbed = true;
        }
    }
    return result;
}

// Scans slots 1..highestSignal. A press on a signal body flags that signal moving and ends the
// scan at once. Otherwise wired pads under the point are unhooked and their wires restarted from
// the controller pin, so the user drags them to a new pad.
bool SurfaceEditor::pickUpAtSignals(QPoint point)
{
    bool grabbed = false;
    for (int slot = 1; slot <= m_layout.highestSignal(); ++slot) {
        Signal *signal = m_layout.signalAt(slot);
        if (!signal)
            continue;
        // A press on the body moves the signal, even over a pad.
        if (signal->region().contains(point)) {
            signal->setMoving(true);
            return true;
        }
        signal->setMoving(false);
        // Pad 0 is the common pad; pads 1 and up are lamp pads whose connectedOutput names a
        // controller output.
        for (int i = 1; i < signal->padCount(); ++i) {
            Pad &pad = signal->pad(i);
            const int output = pad.connectedOutput;
            // Pads with no output, or an output beyond the controller's count, are passed over.
            if (!pad.region.contains(point) || output <= 0 ||
                output > m_layout.controller().outputs())
                continue;
            // The wire is cleared at both ends, the pad and the output's wiring entry, before it
            // is dragged again.
            pad.connectedOutput = 0;
            m_layout.outputWiring(output) = {};
            startOutputWire(output, point);
            grabbed = true;
        }
        if (signal->padCount() > 0 && signal->pad(0).region.contains(point)) {
            Pad &common = signal->pad(0);
            const int c = common.connectedOutput;
            // On pad 0, connectedOutput holds the common number, 1 or 2.
            if (c > 0 && c <= m_layout.controller().commons()) {
                common.connectedOutput = 0;
                startCommonWire(c, point);
                (c == 1 ? m_layout.draggedCommon1 : m_layout.draggedCommon2) = slot;
                m_layout.commonWiring(c, slot) = {};
                grabbed = true;
            }
        }
    }
    return grabbed;
}

// Clears both common drag fields so only one kind of wire is in flight; the wire runs from the
// output pin's centre to the mouse.
void SurfaceEditor::startOutputWire(int output, QPoint point)
{
    m_layout.draggedOutput = output;
    m_layout.draggedCommon1 = m_layout.draggedCommon2 = 0;
    m_wireDrag = WireDrag::Output;
    m_wireStart = m_layout.controller().outputPinCentre(output);
    m_wireEnd = point;
}

// Exactly one of draggedCommon1 and draggedCommon2 ends up non-zero, holding the common number.
void SurfaceEditor::startCommonWire(int common, QPoint point)
{
    m_layout.draggedOutput = 0;
    m_layout.draggedCommon1 = common == 1 ? 1 : 0;
    m_layout.draggedCommon2 = common == 2 ? 2 : 0;
    m_wireDrag = WireDrag::Common;
    m_wireStart = m_layout.controller().commonPinCentre(common);
    m_wireEnd = point;
}

bool SurfaceEditor::move(QPoint point)
{
    if (m_toGrid) {
        const int step = SignalGeometry::kGridStep;
        // Integer division rounds down to a grid line, e.g. with a step of 10, (37, 52) becomes
        // (30, 50); a negative coordinate truncates toward zero.
        point = {point.x() / step * step, point.y() / step * step};
    }
    m_lastMouse = point;
    // Every signal flagged moving goes to the same point, and each move marks the layout modified.
    for (int slot = 1; slot <= m_layout.highestSignal(); ++slot) {
        Signal *signal = m_layout.signalAt(slot);
        if (signal && signal->isMoving()) {
            signal->moveTo(point.x(), point.y());
            m_layout.setModified(true);
        }
    }
    Controller &controller = m_layout.controller();
    if (controller.isMoving()) {
        controller.moveTo(point.x(), point.y());
        m_layout.setModified(true);
    }
    if (m_wireDrag != WireDrag::None)
        m_wireEnd = point;
    return isOverSomething(point);
}

// True on the first hit among signal bodies, all their pads (pad 0 included), the controller body
// and its output and common pins.
bool SurfaceEditor::isOverSomething(QPoint point) const
{
    for (int slot = 1; slot <= m_layout.highestSignal(); ++slot) {
        const Signal *signal = m_layout.signalAt(slot);
        if (!signal)
            continue;
        if (signal->region().contains(point))
            return true;
        for (int i = 0; i < signal->padCount(); ++i) {
            if (signal->pad(i).region.contains(point))
                return true;
        }
    }
    const Controller &controller = m_layout.controller();
    if (controller.region().contains(point))
        return true;
    for (const auto *pins : {&controller.outputPins(), &controller.commonPins()}) {
        for (const Pad &pin : *pins) {
            if (pin.region.contains(point))
                return true;
        }
    }
    return false;
}

SurfaceEditor::ReleaseResult SurfaceEditor::release(QPoint point)
{
    m_mouseHeld = false;
    ReleaseResult result;
    bool dropped = false;
    // Every moving signal is set down and made current; if several were moving, releasedSignal
    // holds the last slot.
    for (int slot = 1; slot <= m_layout.highestSignal(); ++slot) {
        Signal *signal = m_layout.signalAt(slot);
        if (!signal)
            continue;
        if (signal->isMoving()) {
            signal->setMoving(false);
            m_layout.setCurrentSignal(slot);
            result.releasedSignal = slot;
            result.changed = true;
        }
    }
    // dropWire clears the drag itself when it lands the wire, so the block below only runs for a
    // wire that found no pad.
    if (m_wireDrag != WireDrag::None)
        dropped = dropWire(point);
    Controller &controller = m_layout.controller();
    if (controller.isMoving()) {
        controller.setMoving(false);
        m_layout.setModified(true);
        result.changed = true;
    }
    if (m_wireDrag != WireDrag::None) {
        // Released anywhere but on a free lamp pad or a common pad: the wire is gone.
        m_wireDrag = WireDrag::None;
        m_layout.draggedOutput = m_layout.draggedCommon1 = m_layout.draggedCommon2 = 0;
    }
    result.changed = result.changed || dropped;
    return result;
}

// Scans slots in order and lands the wire on the first matching pad: an output wire only on a free
// lamp pad, a common wire only on pad 0. Returns false when nothing matched.
bool SurfaceEditor::dropWire(QPoint point)
{
    for (int slot = 1; slot <= m_layout.highestSignal(); ++slot) {
        Signal *signal = m_layout.signalAt(slot);
        if (!signal)
            continue;
        if (m_wireDrag == WireDrag::Output && m_layout.draggedOutput > 0) {
            for (int i = 1; i < signal->padCount(); ++i) {
                Pad &pad = signal->pad(i);
                if (pad.region.contains(point) && pad.connectedOutput == 0) {
                    const int output = m_layout.draggedOutput;
                    pad.connectedOutput = output;
                    m_wireEnd = signal->padCentre(i);
                    // The entry records the slot, the lamp pad index and the output, which
                    // paintWires uses to draw the line.
                    m_layout.outputWiring(output) = {quint8(slot), quint8(i), output};
                    m_layout.draggedOutput = 0;
                    m_wireDrag = WireDrag::None;
                    m_layout.setModified(true);
                    return true;
                }
            }
        }
        if (m_wireDrag == WireDrag::Common && signal->padCount() > 0 &&
            signal->pad(0).region.contains(point) &&
            (m_layout.draggedCommon1 != 0 || m_layout.draggedCommon2 != 0)) {
            // Common 1 wins when its field is set; the value is the common number for a wire from
            // a pin, or the source slot for a picked-up one.
            const int common = m_layout.draggedCommon1 != 0 ? 1 : 2;
            const int value = common == 1 ? m_layout.draggedCommon1 : m_layout.draggedCommon2;
            // The pad keeps one common wire: the new one replaces whichever it had.
            m_layout.commonWiring(1, slot) = {};
            m_layout.commonWiring(2, slot) = {};
            m_layout.commonWiring(common, slot) = {quint8(slot), 0, value};
            // Pad 0 keeps the common number so pickUpAtSignals can find this wire again.
            signal->pad(0).connectedOutput = common;
            m_wireEnd = signal->padCentre(0);
            m_layout.draggedCommon1 = m_layout.draggedCommon2 = 0;
            m_wireDrag = WireDrag::None;
            m_layout.setModified(true);
            return true;
        }
    }
    return false;
}
