#include "CvSingleOperations.h"

#include "CommonMessages.h"
#include "CvFields.h"
#include "CvTable.h"
#include "LineLog.h"
#include "UserPrompts.h"

Q_LOGGING_CATEGORY(lcCv, "zub.cv", QtInfoMsg)

CvSingleOperations::CvSingleOperations(CvOperations &operations, UserPrompts &prompts,
                                       LineLog &cvLog, CvTable &table, CvFields &fields,
                                       DecoderAddresses addresses, QObject *parent)
    : QObject(parent), m_operations(operations), m_prompts(prompts), m_cvLog(cvLog), m_table(table),
      m_fields(fields), m_addresses(std::move(addresses))
{
    connect(&m_operations, &CvOperations::accepted, this, &CvSingleOperations::logAccepted);
    connect(&m_operations, &CvOperations::answered, this, &CvSingleOperations::logAnswer);
}

std::optional<int> CvSingleOperations::cvToUse()
{
    const std::optional<int> cv = m_fields.cvNumber();
    if (cv && *cv >= 1 && *cv <= CvOperations::kHighestCv)
        return cv;
    m_prompts.message(
        QStringLiteral("CV Number must be a number from 1 to %1").arg(CvOperations::kHighestCv));
    return std::nullopt;
}

bool CvSingleOperations::refused(const CvResult &result)
{
    if (result.status == CvStatus::PowerRequired)
        m_prompts.message(CommonMessages::firstEnableDcc());
    else if (result.status == CvStatus::BadAddress)
        m_prompts.message(QStringLiteral("Decoder address must be a number above 0"));
    else
        return false;
    return true;
}

void CvSingleOperations::logAccepted()
{
    switch (m_running) {
    case Running::Read:
        m_cvLog.addLine(QStringLiteral("Read CV ") + m_fields.cvNumberText());
        break;
    case Running::WriteOnProgrammingTrack:
        m_cvLog.addLine(QStringLiteral("Write CV"));
        break;
    case Running::WriteOnMain:
        m_cvLog.addLine(QStringLiteral("Write CV POM mode"));
        break;
    }
}

void CvSingleOperations::logAnswer(const CvResult &result)
{
    switch (result.status) {
    case CvStatus::Ok:
        if (m_running == Running::Read)
            m_cvLog.addLine(QStringLiteral("Done"));
        else if (m_running == Running::WriteOnProgrammingTrack)
            m_cvLog.addLine(QStringLiteral("Write CV:") + m_fields.cvNumberText() +
                            QStringLiteral(" Value:") + m_fields.valueText());
        else
            m_cvLog.addLine(QStringLiteral("At address:") + QString::number(m_address) +
                            QStringLiteral(" Write CV:") + m_fields.cvNumberText() +
                            QStringLiteral(" Value:") + m_fields.valueText());
        break;
    case CvStatus::Cancelled:
        m_cvLog.addLine(QStringLiteral("Cancelled"));
        break;
    case CvStatus::NoAnswer:
        m_cvLog.addLine(QStringLiteral("NACK"));
        break;
    case CvStatus::Busy:
        m_cvLog.addLine(QStringLiteral("Busy"));
        break;
    case CvStatus::PowerRequired:
    case CvStatus::BadAddress:
    case CvStatus::NotAcknowledged:
        break;
    }
}

bool CvSingleOperations::readAvailable()
{
    if (m_fields.programmingTrackMode())
        return true;
    m_prompts.message(QStringLiteral("In POM mode CV Read not available"));
    return false;
}

void CvSingleOperations::readCvFromFields()
{
    if (!readAvailable())
        return;
    if (const std::optional<int> cv = cvToUse())
        read(*cv);
}

void CvSingleOperations::read(int cv)
{
    if (!readAvailable())
        return;
    m_running = Running::Read;
    m_lastCvOpOk = false;
    const CvResult result = m_operations.readCv(cv);
    if (refused(result))
        return;
    if (result.status == CvStatus::Busy) {
        m_fields.setValueText(QLatin1String(CvFields::kNoReply));
    } else if (result.isOk()) {
        m_fields.setValueText(QString::number(result.value));
        m_lastCvOpOk = true;
        m_table.setValue(cv, m_fields.valueText());
    }
}

void CvSingleOperations::writeCvFromFields()
{
    const std::optional<int> cv = cvToUse();
    if (!cv)
        return;
    const std::optional<int> value = m_fields.value();
    if (!value) {
        m_prompts.message(QStringLiteral("Value must be a number"));
        return;
    }
    write(*cv, *value);
}

void CvSingleOperations::write(int cv, int value)
{
    m_lastCvOpOk = false;
    if (!m_fields.programmingTrackMode()) {
        m_running = Running::WriteOnMain;
        const bool multiFunction = m_fields.multiFunctionDecoder();
        m_address = multiFunction ? m_addresses.locomotive() : m_addresses.accessory();
        const CvResult result = m_operations.writeCvOnMain(
            m_address, multiFunction ? DecoderType::MultiFunction : DecoderType::Accessory, cv,
            value);
        refused(result);
        m_lastCvOpOk = result.isOk();
        return;
    }
    m_running = Running::WriteOnProgrammingTrack;
    const CvResult result = m_operations.writeCv(cv, value);
    if (refused(result) || result.status == CvStatus::NotAcknowledged)
        return;
    m_lastCvOpOk = result.isOk();
    m_table.setValue(cv, m_fields.valueText());
}
