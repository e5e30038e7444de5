#pragma once

#include <QtGlobal>

#include <array>

// The decoder's lights as it would drive them: per output a toggle counter for flashing and a
// brightness that fades towards its maximum or minimum, stepped once per 16 ms tick.
class LightEngine
{
public:
    static constexpr int kOutputs = 8;
    static constexpr int kTickMs = 16;

    struct Output
    {
        qint32 counter = 0; // only its low byte counts
        quint8 intensity = 0;
        quint8 reloadOn = 0;
        quint8 reloadOff = 0;
        quint8 maxIntensity = 0;
        quint8 minIntensity = 0;
        quint8 fadeInStep = 0;
        quint8 fadeOutStep = 0;
    };

    // The brightness an output fades up to for its "Max Intensity" CV value.
    static quint8 maxIntensityFor(int cvValue);

    // Every output dark at its floor; maxIntensityCvs[k-1] is output k's "Max Intensity" value.
    void start(const std::array<int, kOutputs> &maxIntensityCvs);
    // Enable selects the outputs this aspect drives; Aspect lights them (or picks phase A when
    // flashing); Flash makes them flash.
    void applyAspect(quint8 enable, quint8 aspect, quint8 flash);
    void tick();

    const Output &output(int number) const { return m_outputs.at(std::size_t(number - 1)); }
    quint8 intensity(int number) const { return output(number).intensity; }
    bool isLit(int number) const { return m_litMask & (1 << (number - 1)); }
    quint8 litMask() const { return m_litMask; }
    quint8 flashMask() const { return m_flashMask; }

private:
    std::array<Output, kOutputs> m_outputs{};
    quint8 m_litMask = 0;
    quint8 m_flashMask = 0;
    quint8 m_flashPeriod = 20;
    quint8 m_flashStart = 1;
};
