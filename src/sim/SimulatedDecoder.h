#pragma once

#include <QtGlobal>

#include <array>

// A decoder on the programming track: CV memory with factory defaults and the rules a real
// decoder applies when a CV is programmed.
class SimulatedDecoder
{
public:
    static constexpr int kCvCount = 1024;
    static constexpr quint8 kDefaultAddress = 3;         // CV 1
    static constexpr quint8 kDefaultVersion = 10;        // CV 7
    static constexpr quint8 kDefaultConfiguration = 6;   // CV 29: 28/128 steps, analogue allowed
    static constexpr quint32 kDefaultModelNumber = 1001; // CVs 508-510

    SimulatedDecoder();

    static bool isValidCv(int cv) { return cv >= 1 && cv <= kCvCount; }

    // Value of a valid CV (1-based, as the user counts).
    quint8 cv(int cv) const { return m_cvs[std::size_t(cv - 1)]; }
    // Programs a valid CV as the decoder does: CV 7 (version) ignores writes, and any write to
    // CV 8 (manufacturer) restores the factory defaults instead.
    void programCv(int cv, quint8 value);
    // Sets a valid CV directly, bypassing the decoder's rules (test set-up).
    void setCv(int cv, quint8 value) { m_cvs[std::size_t(cv - 1)] = value; }

    quint32 modelNumber() const { return m_modelNumber; }
    // The model survives a factory reset: it belongs to the firmware, not to the settings.
    void setModelNumber(quint32 model);
    void resetToFactoryDefaults();

private:
    std::array<quint8, kCvCount> m_cvs{};
    quint32 m_modelNumber = kDefaultModelNumber;
};
