#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The CV page's fields and mode choices as plain state. Operations take their inputs from here
// and leave their results here; the page mirrors every change into its widgets.
class CvFields : public QObject
{
    Q_OBJECT

public:
    // Shown in "Value" when the decoder did not report success.
    static constexpr auto kNoReply = "NR";

    explicit CvFields(QObject *parent = nullptr);

    QString cvNumberText() const { return m_cvNumber; }
    QString descriptionText() const { return m_description; }
    QString valueText() const { return m_value; }
    QString startCvText() const { return m_startCv; }
    QString stopCvText() const { return m_stopCv; }
    bool programmingTrackMode() const { return m_programmingTrackMode; }
    bool multiFunctionDecoder() const { return m_multiFunctionDecoder; }
    quint8 valueByte() const { return m_valueByte; }
    // The bits the lamps show red: none while "Value" is empty or "NR".
    quint8 litBits() const { return m_litBits; }

    // Whole numbers as the operations use them; nullopt when the text is not a number.
    std::optional<int> cvNumber() const { return number(m_cvNumber); }
    std::optional<int> value() const { return number(m_value); }
    static std::optional<int> number(const QString &text);

    void setCvNumberText(const QString &text);
    void setDescriptionText(const QString &text);
    // Keeps the low 8 bits of the number typed and writes them back ("300" becomes "44",
    // text that is not a number becomes "0"); empty text and "NR" stay as they are.
    void setValueText(const QString &text);
    void setStartCvText(const QString &text);
    void setStopCvText(const QString &text);
    void setProgrammingTrackMode(bool programmingTrack);
    void setMultiFunctionDecoder(bool multiFunction);

    // A press on the lamp of bit n.
    void toggleBit(int bit);

signals:
    void cvNumberTextChanged(const QString &text);
    void descriptionTextChanged(const QString &text);
    void valueTextChanged(const QString &text);
    void startCvTextChanged(const QString &text);
    void stopCvTextChanged(const QString &text);
    void litBitsChanged(quint8 bits);
    void programmingTrackModeChanged(bool programmingTrack);
    void multiFunctionDecoderChanged(bool multiFunction);

private:
    void setLitBits(quint8 bits);

    QString m_cvNumber = QStringLiteral("8");
    QString m_description;
    QString m_value = QStringLiteral("0");
    QString m_startCv = QStringLiteral("1");
    QString m_stopCv = QStringLiteral("10");
    bool m_programmingTrackMode = true;
    bool m_multiFunctionDecoder = true;
    quint8 m_valueByte = 0;
    quint8 m_litBits = 0;
};
