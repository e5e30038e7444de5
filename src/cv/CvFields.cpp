/*
 * Holds the CV page's texts and mode flags, and each setter stores and signals only on a real
 * change. Only the value is normalized: setValueText derives m_valueByte and the lit bits.
 * toggleBit flips one bit of m_valueByte and sends the result back through setValueText, so lamps
 * and text stay in step.
 */
#include "CvFields.h"

#include "TypedNumber.h"

CvFields::CvFields(QObject *parent) : QObject(parent) {}

std::optional<int> CvFields::number(const QString &text)
{
    return typedNumber(text);
}

void CvFields::setCvNumberText(const QString &text)
{
    if (m_cvNumber == text)
        return;
    m_cvNumber = text;
    emit cvNumberTextChanged(text);
}

void CvFields::setDescriptionText(const QString &text)
{
    if (m_description == text)
        return;
    m_description = text;
    emit descriptionTextChanged(text);
}

void CvFields::setValueText(const QString &text)
{
    QString shown = text;
    // For empty text or "NR" the lamps go dark but m_valueByte keeps its last number, so a bit
    // press then starts from that number.
    if (text.isEmpty() || text == QLatin1String(kNoReply)) {
        setLitBits(0);
    } else {
        // For example, "256" gives 256 & 0xFF = 0 and is written back as "0".
        m_valueByte = quint8(number(text).value_or(0) & 0xFF);
        shown = QString::number(m_valueByte);
        setLitBits(m_valueByte);
    }
    if (m_value == shown)
        return;
    m_value = shown;
    emit valueTextChanged(shown);
}

void CvFields::setStartCvText(const QString &text)
{
    if (m_startCv == text)
        return;
    m_startCv = text;
    emit startCvTextChanged(text);
}

void CvFields::setStopCvText(const QString &text)
{
    if (m_stopCv == text)
        return;
    m_stopCv = text;
    emit stopCvTextChanged(text);
}

void CvFields::setProgrammingTrackMode(bool programmingTrack)
{
    if (m_programmingTrackMode == programmingTrack)
        return;
    m_programmingTrackMode = programmingTrack;
    emit programmingTrackModeChanged(programmingTrack);
}

void CvFields::setMultiFunctionDecoder(bool multiFunction)
{
    if (m_multiFunctionDecoder == multiFunction)
        return;
    m_multiFunctionDecoder = multiFunction;
    emit multiFunctionDecoderChanged(multiFunction);
}

void CvFields::toggleBit(int bit)
{
    if (bit < 0 || bit > 7)
        return;
    // For example, byte 5 with bit 1 pressed becomes 7 and the value reads "7"; bits outside 0..7
    // are ignored.
    m_valueByte ^= quint8(1u << bit);
    setValueText(QString::number(m_valueByte));
}

void CvFields::setLitBits(quint8 bits)
{
    if (m_litBits == bits)
        return;
    m_litBits = bits;
    emit litBitsChanged(bits);
}
