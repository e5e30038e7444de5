#include "SimulatedDecoder.h"

#include "DecoderIdentity.h"

namespace {
constexpr int kAddressCv = 1;
constexpr int kVersionCv = 7;
constexpr int kMakerCv = 8;
constexpr int kConfigurationCv = 29;
} // namespace

SimulatedDecoder::SimulatedDecoder()
{
    resetToFactoryDefaults();
}

void SimulatedDecoder::programCv(int cv, quint8 value)
{
    if (cv == kVersionCv)
        return;
    if (cv == kMakerCv) {
        resetToFactoryDefaults();
        return;
    }
    setCv(cv, value);
}

void SimulatedDecoder::setModelNumber(quint32 model)
{
    m_modelNumber = model & 0xFFFFFF;
    setCv(kModelCvLow, quint8(m_modelNumber));
    setCv(kModelCvMiddle, quint8(m_modelNumber >> 8));
    setCv(kModelCvHigh, quint8(m_modelNumber >> 16));
}

void SimulatedDecoder::resetToFactoryDefaults()
{
    m_cvs.fill(0);
    setCv(kAddressCv, kDefaultAddress);
    setCv(kVersionCv, kDefaultVersion);
    setCv(kMakerCv, OwnMakerId);
    setCv(kConfigurationCv, kDefaultConfiguration);
    setModelNumber(m_modelNumber);
}
