#pragma once

#include <QMap>
#include <QSet>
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
    // CVs 17 and 18 hold long address 3, in use once CV 29 bit 5 is set; CV 19: in no consist.
    static constexpr quint8 kDefaultLongAddressHigh = 192;
    static constexpr quint8 kDefaultLongAddressLow = 3;
    static constexpr quint8 kDefaultConsistAddress = 0;

    SimulatedDecoder();

    static bool isValidCv(int cv) { return cv >= 1 && cv <= kCvCount; }

    // Value of a valid CV (1-based, as the user counts).
    quint8 cv(int cv) const { return m_cvs[std::size_t(cv - 1)]; }
    // Programs a valid CV as the decoder does: CV 7 (version) and read-only CVs ignore writes,
    // and any write to CV 8 (manufacturer) restores the factory defaults instead.
    void programCv(int cv, quint8 value);
    // A read-only CV takes writes without complaint and keeps its value, as a faulty or locked
    // decoder does.
    void setReadOnly(int cv, bool readOnly);
    // A valid CV's value from the factory: held from now on, and again after a factory reset.
    void setFactoryCv(int cv, quint8 value);
    // Sets a valid CV directly, bypassing the decoder's rules (test set-up).
    void setCv(int cv, quint8 value) { m_cvs[std::size_t(cv - 1)] = value; }

    quint32 modelNumber() const { return m_modelNumber; }
    // The model survives a factory reset: it belongs to the firmware, not to the settings.
    void setModelNumber(quint32 model);
    void resetToFactoryDefaults();

private:
    std::array<quint8, kCvCount> m_cvs{};
    quint32 m_modelNumber = kDefaultModelNumber;
    QMap<int, quint8> m_factoryCvs;
    QSet<int> m_readOnlyCvs;
};
