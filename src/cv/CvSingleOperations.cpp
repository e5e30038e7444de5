/*
 * Turns the CV page's fields into single read or write jobs, hands them to the shared job runner,
 * and reflects the runner's signals back into the log, the fields, the table and message boxes.
 * Because the handlers stay connected to the runner, every job it reports passes through
 * logAccepted, logAnswer and showOutcome, a range's included. isLastCvOpOk reports what
 * showOutcome last recorded, and run clears it whenever it starts a job.
 */
#include "CvSingleOperations.h"

#include "CommonMessages.h"
#include "CvFields.h"
#include "CvJobRunner.h"
#include "CvOperations.h"
#include "CvTable.h"
#include "LineLog.h"
#include "UserPrompts.h"

// Defines the category "zub.cv"; with QtInfoMsg as its default level, debug messages in it stay
// off unless logging rules enable them.
Q_LOGGING_CATEGORY(lcCv, "zub.cv", QtInfoMsg)

CvSingleOperations::CvSingleOperations(CvJobRunner &runner, UserPrompts &prompts, LineLog &cvLog,
                                       CvTable &table, CvFields &fields, DecoderAddresses addresses,
                                       QObject *parent)
    : QObject(parent), m_runner(runner), m_prompts(prompts), m_cvLog(cvLog), m_table(table),
      m_fields(fields), m_addresses(std::move(addresses))
{
    // Acceptance and answers only add log lines, while attemptEnded also changes the fields, the
    // table and the success flag.
    connect(&m_runner, &CvJobRunner::accepted, this, &CvSingleOperations::logAccepted);
    connect(&m_runner, &CvJobRunner::answered, this, &CvSingleOperations::logAnswer);
    connect(&m_runner, &CvJobRunner::attemptEnded, this, &CvSingleOperations::showOutcome);
}

CvMode CvSingleOperations::modeFromFields() const
{
    // The programming track takes precedence over the decoder type; on the main track a
    // multi-function decoder gets the locomotive address and any other the accessory address.
    if (m_fields.programmingTrackMode())
        return CvMode::programmingTrack();
    if (m_fields.multiFunctionDecoder())
        return CvMode::main(m_addresses.locomotive(), DecoderType::MultiFunction);
    return CvMode::main(m_addresses.accessory(), DecoderType::Accessory);
}

std::optional<int> CvSingleOperations::cvToUse()
{
    const std::optional<int> cv = m_fields.cvNumber();
    // The range is inclusive at both ends; an empty or unparsable field arrives as nullopt and
    // gets the same message as 0 or a CV past kHighestCv.
    if (cv && *cv >= 1 && *cv <= CvOperations::kHighestCv)
        return cv;
    m_prompts.message(
        QStringLiteral("CV Number must be a number from 1 to %1").arg(CvOperations::kHighestCv));
    return std::nullopt;
}

void CvSingleOperations::showRefusal(const CvOutcome &outcome)
{
    // Only these three statuses open a box; every other status is left to the log lines or the
    // fields.
    switch (outcome.status) {
    case CvStatus::PowerRequired:
        m_prompts.message(CommonMessages::firstEnableDcc());
        break;
    case CvStatus::BadAddress:
        m_prompts.message(QStringLiteral("Decoder address must be a number above 0"));
        break;
    case CvStatus::ReadOnMain:
        m_prompts.message(QStringLiteral("In POM mode CV Read not available"));
        break;
    default:
        break;
    }
}

// The log quotes the fields, which show the CV under way.
void CvSingleOperations::logAccepted(const CvJob &job)
{
    // Reads name the CV from the field; writes only say whether they go out on the main track.
    if (job.isRead())
        m_cvLog.addLine(QStringLiteral("Read CV ") + m_fields.cvNumberText());
    else if (job.mode.onMain)
        m_cvLog.addLine(QStringLiteral("Write CV POM mode"));
    else
        m_cvLog.addLine(QStringLiteral("Write CV"));
}

void CvSingleOperations::logAnswer(const CvJob &job, const CvOutcome &outcome)
{
    switch (outcome.status) {
    case CvStatus::Ok:
        // A successful write on the main track also names the job's decoder address.
        if (job.isRead())
            m_cvLog.addLine(QStringLiteral("Done"));
        else if (!job.mode.onMain)
            m_cvLog.addLine(QStringLiteral("Write CV:") + m_fields.cvNumberText() +
                            QStringLiteral(" Value:") + m_fields.valueText());
        else
            m_cvLog.addLine(QStringLiteral("At address:") + QString::number(job.mode.address) +
                            QStringLiteral(" Write CV:") + m_fields.cvNumberText() +
                            QStringLiteral(" Value:") + m_fields.valueText());
        break;
    case CvStatus::NoAnswer:
        m_cvLog.addLine(QStringLiteral("NACK"));
        break;
    case CvStatus::Busy:
        m_cvLog.addLine(QStringLiteral("Busy"));
        break;
    // Other statuses add no line here; showOutcome handles cancellation and refusals.
    default:
        break;
    }
}

void CvSingleOperations::showOutcome(const CvJob &job, const CvOutcome &outcome)
{
    // The flag is set first, so it describes this attempt even when a cancellation returns early.
    m_lastCvOpOk = outcome.isOk();
    // A cancelled attempt only logs: no box opens, and the fields and table keep what they showed.
    if (outcome.status == CvStatus::Cancelled) {
        m_cvLog.addLine(QStringLiteral("Cancelled"));
        return;
    }
    showRefusal(outcome);
    if (job.isRead()) {
        // A busy read puts the no-reply marker in the value field but leaves the table alone;
        // other failed reads leave both unchanged.
        if (outcome.status == CvStatus::Busy) {
            m_fields.setValueText(QLatin1String(CvFields::kNoReply));
        } else if (outcome.isOk()) {
            m_fields.setValueText(QString::number(outcome.value));
            // The table receives the field's text rather than the number, so both show the same
            // string.
            m_table.setValue(job.cv, m_fields.valueText());
        }
        return;
    }
    // A write the decoder may have taken shows its value in the table, answered or not.
    const bool sent = !outcome.isRefused() && outcome.status != CvStatus::NotAcknowledged;
    // Main-track writes never update the table, whatever their outcome.
    if (!job.mode.onMain && sent)
        m_table.setValue(job.cv, QString::number(job.value));
}

void CvSingleOperations::run(const CvJob &job)
{
    // Cleared before starting, so a previous success is not reported for this job while it runs.
    m_lastCvOpOk = false;
    m_runner.runOne(job);
}

void CvSingleOperations::readCvFromFields()
{
    // The mode is checked before the CV field, so in POM mode the user is told why reads are
    // unavailable instead of getting a CV-range message.
    if (!m_fields.programmingTrackMode()) {
        m_prompts.message(QStringLiteral("In POM mode CV Read not available"));
        return;
    }
    if (const std::optional<int> cv = cvToUse())
        read(*cv);
}

void CvSingleOperations::read(int cv)
{
    // The burst's readIdentity calls this directly, without going through readCvFromFields, so the
    // mode is checked again here.
    if (!m_fields.programmingTrackMode()) {
        m_prompts.message(QStringLiteral("In POM mode CV Read not available"));
        return;
    }
    run(CvJob::read(cv));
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
    // The field keeps only the number's low byte, as typed values always did.
    run(CvJob::write(*cv, quint8(*value & 0xFF), modeFromFields()));
}
