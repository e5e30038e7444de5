/*
 * Lays out a decoder body with a row of pins above it, in coordinates relative to its centre, and
 * keeps the screen regions matched to its position. The constructor sizes the body from the output
 * and common counts, buildPins places the pins once, and updateRegions offsets the body and every
 * pin by m_left/m_top. Any move has to go through updateRegions so the hit regions follow the
 * body.
 */
#include "Controller.h"

namespace {

Pad pinAt(int number, int left, int top)
{
    Pad pin;
    pin.number = number;
    pin.rect = {left, top, left + Controller::kPinSize, top + Controller::kPinSize};
    pin.centreX = (pin.rect.left + pin.rect.right) / 2;
    pin.centreY = (pin.rect.top + pin.rect.bottom) / 2;
    return pin;
}

} // namespace

Controller::Controller(QPoint centre, int outputs)
    : m_left(centre.x()), m_top(centre.y()), m_outputs(outputs == 16 ? 16 : 8),
      m_commons(outputs == 16 ? 2 : 1)
{
    const int p = kPinSize;
    // Example: with p = 14, eight outputs and one common give 14·2·9 + 40 − 14 = 278; sixteen
    // outputs and two commons give 530.
    m_width = p * 2 * (m_outputs + m_commons) + 40 - p;
    m_relative = {-(m_width / 2), -p - kHeight / 2, m_width / 2, kHeight / 2};
    buildPins();
    updateRegions();
}

void Controller::moveTo(int left, int top)
{
    m_left = left;
    m_top = top;
    updateRegions();
}

QPoint Controller::outputPinCentre(int output) const
{
    // Output numbers are 1-based; the pin's relative centre is shifted by the current position.
    return m_outputPins.at(std::size_t(output - 1)).centre() + QPoint(m_left, m_top);
}

QPoint Controller::commonPinCentre(int common) const
{
    return m_commonPins.at(std::size_t(common - 1)).centre() + QPoint(m_left, m_top);
}

void Controller::buildPins()
{
    const int p = kPinSize;
    const int top = -(kHeight / 2) - p;
    const int first = -(m_width / 2) + kFirstPinInset;
    m_commonPins.push_back(pinAt(1, first, top));
    // Pins sit 2p apart: common 1 in slot 0 and outputs 1..8 in slots 1..8. With 16 outputs,
    // common 2 takes slot 9 and outputs 9..16 take slots 10..17.
    for (int k = 1; k <= 8; ++k)
        m_outputPins.push_back(pinAt(k, first + 2 * p * k, top));
    if (m_outputs > 8) {
        m_commonPins.push_back(pinAt(2, first + 2 * p * 9, top));
        for (int k = 9; k <= 16; ++k)
            m_outputPins.push_back(pinAt(k, first + 2 * p * (k + 1), top));
    }
}

void Controller::updateRegions()
{
    // The body's region starts below the pins so a press on a pin is never taken for the body.
    m_region = {m_left + m_relative.left, m_top + kPinSize + m_relative.top,
                m_left + m_relative.right, m_top + m_relative.bottom};
    for (Pad &pin : m_outputPins)
        pin.region = pin.rect.translated(m_left, m_top);
    for (Pad &pin : m_commonPins)
        pin.region = pin.rect.translated(m_left, m_top);
}
