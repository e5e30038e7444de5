/*
 * Turns the CV page's start and stop range into read or write jobs for the table's checked rows,
 * then runs them through the CvJobRunner as one batch under BatchControl. Before building any job,
 * it checks that no batch is running, that the range bounds can be read, that track power is on
 * and that no engine is running. It then logs checked rows that have no CV. While the batch runs,
 * runner signals advance the batch control and show each attempted CV in the fields. Those
 * connections are dropped afterwards, and a report of how the batch ended goes to the CV log.
 */
#include "CvRangeOperations.h"

#include "BatchControl.h"
#include "CvBatchReport.h"
#include "CvFields.h"
#include "CvJobRunner.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "DeviceStatus.h"
#include "LineLog.h"
#include "RangeBounds.h"
#include "UserPrompts.h"

CvRangeOperations::CvRangeOperations(DeviceStatus &status, UserPrompts &prompts, LineLog &cvLog,
                                     CvTable &table, CvFields &fields, CvSingleOperations &single,
                                     CvJobRunner &runner, BatchControl &batch, QObject *parent)
    : QObject(parent), m_status(status), m_prompts(prompts), m_cvLog(cvLog), m_table(table),
      m_fields(fields), m_single(single), m_runner(runner), m_batch(batch)
{}

void CvRangeOperations::readCvRange()
{
    run(CvAccess::Read);
}

void CvRangeOperations::writeCvRange()
{
    run(CvAccess::Write);
}

std::optional<QList<CvJob>> CvRangeOperations::jobs(CvAccess access, const CvRange &range)
{
    const CvMode mode = m_single.modeFromFields();
    QList<CvJob> jobs;
    // Rows missing from the table or not checked are passed over. For example, a range 1 to 5 with
    // only CVs 2 and 4 checked gives two jobs.
    for (int cv = range.firstTableCv(); cv <= range.lastTableCv(); ++cv) {
        if (!m_table.hasCv(cv) || !m_table.isChecked(cv))
            continue;
        if (access == CvAccess::Read) {
            jobs.append(CvJob::read(cv, mode));
            continue;
        }
        const QString text = m_table.value(cv);
        // Writing "0" for a row without a number would change the decoder behind the user's back.
        if (!CvFields::number(text)) {
            m_cvLog.addLine(QStringLiteral("CV %1 skipped: value is not a number").arg(cv));
            continue;
        }
        // A number no CV can hold must not reach the decoder as some other value.
        const std::optional<quint8> value = byteValueOf(text);
        // A value that byteValueOf refuses stops the whole batch before anything is sent, whereas
        // a non-number only skips its row.
        if (!value) {
            m_prompts.message(valueRefusal(cv, text));
            return std::nullopt;
        }
        jobs.append(CvJob::write(cv, *value, mode));
    }
    return jobs;
}

// The fields show the CV under way, as they always did.
void CvRangeOperations::showAttempt(const CvJob &job)
{
    m_fields.setCvNumberText(QString::number(job.cv));
    if (!job.isRead())
        m_fields.setValueText(QString::number(job.value));
}

void CvRangeOperations::run(CvAccess access)
{
    // A second request while a batch runs is ignored.
    if (m_batch.isRunning())
        return;
    const std::optional<CvRange> range = readRangeBounds(m_fields, m_prompts);
    if (!range)
        return;
    if (!m_status.trackPowerOn) {
        m_prompts.message(QStringLiteral("First Enable DCC"));
        return;
    }
    if (m_status.engineRunning) {
        m_prompts.message(QStringLiteral("Press STOP before"));
        return;
    }

    BatchControl::logCheckedRowsWithoutCv(m_table, m_cvLog);
    const std::optional<QList<CvJob>> batchJobs = jobs(access, *range);
    if (!batchJobs)
        return;
    m_batch.begin(int(batchJobs->size()));
    const QMetaObject::Connection progress =
        connect(&m_runner, &CvJobRunner::progress, &m_batch,
                [this](int, int, const CvJob &job) { m_batch.advance(job.cv); });
    const QMetaObject::Connection shown =
        connect(&m_runner, &CvJobRunner::attemptStarting, this, &CvRangeOperations::showAttempt);
    // runBatch returns only after the batch has ended, so the two connections above see exactly
    // this batch's signals.
    const CvBatchOutcome outcome = m_runner.runBatch(*batchJobs);
    disconnect(progress);
    disconnect(shown);
    const QString notDone =
        access == CvAccess::Read ? QStringLiteral("not read") : QStringLiteral("not written");
    if (const std::optional<QString> report = batchEndReport(outcome, notDone))
        m_cvLog.addLine(*report);
    m_batch.finish();
}
