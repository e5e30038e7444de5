/*
 * Holds a decoder's CVs in an array indexed from CV 1 and applies the rules for programmed writes.
 * resetToFactoryDefaults rebuilds the memory in layers: all zeroes, then the fixed defaults, then
 * the model number, then every CV given to setFactoryCv. Because the factory CVs go last, they
 * override the built-in defaults. The model number, the factory CVs and the read-only set all
 * survive a reset.
 */
#include "SimulatedDecoder.h"

#include "DecoderIdentity.h"

namespace {
constexpr int kAddressCv = 1;
constexpr int kVersionCv = 7;
constexpr int kMakerCv = 8;
constexpr int kLongAddressHighCv = 17;
constexpr int kLongAddressLowCv = 18;
constexpr int kConsistAddressCv = 19;
constexpr int kConfigurationCv = 29;
} // namespace

SimulatedDecoder::SimulatedDecoder()
{
    resetToFactoryDefaults();
}

void SimulatedDecoder::programCv(int cv, quint8 value)
{
    // This order matters. CV 7 is refused first, then read-only CVs, and only then does CV 8
    // reset, so a CV 8 marked read-only ignores writes and never triggers a reset.
    if (cv == kVersionCv || m_readOnlyCvs.contains(cv))
        return;
    if (cv == kMakerCv) {
        resetToFactoryDefaults();
        return;
    }
    setCv(cv, value);
}

void SimulatedDecoder::setReadOnly(int cv, bool readOnly)
{
    if (readOnly)
        m_readOnlyCvs.insert(cv);
    else
        m_readOnlyCvs.remove(cv);
}

void SimulatedDecoder::setFactoryCv(int cv, quint8 value)
{
    m_factoryCvs.insert(cv, value);
    setCv(cv, value);
}

void SimulatedDecoder::setModelNumber(quint32 model)
{
    // Only 24 bits fit in the three model CVs. For example, 0x01234567 is kept as 0x234567 and
    // stored as low 0x67, middle 0x45 and high 0x23.
    m_modelNumber = model & 0xFFFFFF;
    setCv(kModelCvLow, quint8(m_modelNumber));
    setCv(kModelCvMiddle, quint8(m_modelNumber >> 8));
    setCv(kModelCvHigh, quint8(m_modelNumber >> 16));
}

void SimulatedDecoder::resetToFactoryDefaults()
{
    // Any CV not set below reads 0 after a reset.
    m_cvs.fill(0);
    setCv(kAddressCv, kDefaultAddress);
    setCv(kVersionCv, kDefaultVersion);
    setCv(kMakerCv, OwnMakerId);
    setCv(kLongAddressHighCv, kDefaultLongAddressHigh);
    setCv(kLongAddressLowCv, kDefaultLongAddressLow);
    setCv(kConsistAddressCv, kDefaultConsistAddress);
    setCv(kConfigurationCv, kDefaultConfiguration);
    // The kept model number is written back because the fill above cleared its CVs.
    setModelNumber(m_modelNumber);
    // Applied last, so a factory CV for CV 1 or for a model CV replaces the value written above
    // it.
    for (auto it = m_factoryCvs.constBegin(); it != m_factoryCvs.constEnd(); ++it)
        setCv(it.key(), it.value());
}
