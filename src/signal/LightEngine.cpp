/*
 * Simulates the decoder driving its eight outputs. start puts each output dark at a floor
 * brightness, with a maximum taken from its CV. applyAspect sets per-output counters and the flash
 * mask from three bit masks, and tick counts each counter down, toggling the output's lit bit at
 * zero and reloading, then steps its brightness. start has to run first, since it sets the maxima
 * and fade steps; bit k of each mask is output k + 1.
 */
#include "LightEngine.h"

#include <cmath>

namespace {

constexpr quint8 kFloor = 63;
constexpr quint8 kFadeStep = 32;
constexpr quint8 kFlashPeriodTicks = 20;
constexpr quint8 kFlashStartTicks = 1;

} // namespace

quint8 LightEngine::maxIntensityFor(int cvValue)
{
    // Example: CV 0 gives log2(1) = 0, so the result is the floor, 63; CV 127 gives 7·24 = 168, so
    // 231. Negative values count as 0. Past 255 the sum wraps: CV 300 gives 63 + 198 = 261, which
    // becomes 5.
    const double steps = std::nearbyint(std::log2(double(std::max(cvValue, 0)) + 1.0) * 24.0);
    return quint8((kFloor + int(steps)) % 256);
}

void LightEngine::start(const std::array<int, kOutputs> &maxIntensityCvs)
{
    m_litMask = 0;
    m_flashMask = 0;
    for (int k = 0; k < kOutputs; ++k) {
        Output &out = m_outputs.at(std::size_t(k));
        out = {};
        out.intensity = kFloor;
        out.minIntensity = kFloor;
        out.fadeInStep = kFadeStep;
        out.fadeOutStep = kFadeStep;
        out.maxIntensity = maxIntensityFor(maxIntensityCvs.at(std::size_t(k)));
    }
    m_flashPeriod = kFlashPeriodTicks;
    m_flashStart = kFlashStartTicks;
}

void LightEngine::applyAspect(quint8 enable, quint8 aspect, quint8 flash)
{
    for (int k = 0; k < kOutputs; ++k) {
        const quint8 bit = quint8(1 << k);
        // Outputs not enabled in this aspect keep whatever they were doing.
        if (!(enable & bit))
            continue;
        Output &out = m_outputs.at(std::size_t(k));
        if (flash & bit) {
            m_flashMask |= bit;
            m_litMask &= quint8(~bit);
            // On and off both last the flash period of 20 ticks.
            out.reloadOn = out.reloadOff = m_flashPeriod;
            // Phase A lights at the next tick; phase B as phase A goes dark.
            out.counter = (aspect & bit) ? m_flashStart : m_flashPeriod + m_flashStart;
        } else {
            m_flashMask &= quint8(~bit);
            out.reloadOn = out.reloadOff = 0;
            if (aspect & bit) {
                // A steady output not yet lit gets counter 1, so it lights on the next tick; one
                // already lit stays lit with no count.
                if (!(m_litMask & bit))
                    out.counter = m_flashStart;
                else
                    out.counter = 0;
            } else {
                m_litMask &= quint8(~bit);
                out.counter = 0;
            }
        }
    }
}

void LightEngine::tick()
{
    for (int k = 0; k < kOutputs; ++k) {
        const quint8 bit = quint8(1 << k);
        Output &out = m_outputs.at(std::size_t(k));
        // Only the low byte of the counter is used.
        quint8 counter = quint8(out.counter & 0xFF);
        if (counter != 0) {
            --counter;
            out.counter = counter;
            if (counter == 0) {
                if (m_litMask & bit) {
                    m_litMask &= quint8(~bit);
                    // Steady outputs reload 0 here, so their counter stops after this one toggle.
                    out.counter = out.reloadOff;
                } else {
                    m_litMask |= bit;
                    out.counter = out.reloadOn;
                }
            }
        }
        if (m_litMask & bit) {
            // From 63, steps of 32 go 95, 127, …, 223, 255 toward a maximum of 231; the step that
            // crosses the maximum is not trimmed.
            if (out.intensity < out.maxIntensity)
                out.intensity = quint8(out.intensity + out.fadeInStep);
        } else if (out.intensity > out.minIntensity) {
            // Example: from 255 it falls by 32 to 63 and then stops; a value no greater than the
            // step drops straight to 0.
            out.intensity = out.intensity > out.fadeOutStep
                                ? quint8(out.intensity - out.fadeOutStep)
                                : quint8(0);
        }
    }
}
