/*
 * Runs CV jobs through CvOperations while holding the ProgrammerLink, either one attempt at a time
 * or as a batch with retries, and passes the operations' accepted and answered signals on as its
 * own. Every attempt is bracketed by attemptStarting and attemptEnded. A batch also emits
 * runningChanged before and after its loop, and progress for each job it reaches. A batch stops
 * sending once batchEnd reports a Cancel, a failed port or too many silent CVs in a row.
 */
#include "CvJobRunner.h"

#include "CvOperations.h"
#include "ProgrammerLink.h"

CvJobRunner::CvJobRunner(ProgrammerLink &link, CvOperations &operations, QObject *parent)
    : QObject(parent), m_link(link), m_operations(operations)
{
    connect(&m_operations, &CvOperations::accepted, this, &CvJobRunner::accepted);
    connect(&m_operations, &CvOperations::answered, this, &CvJobRunner::answered);
}

void CvJobRunner::setRunning(bool running)
{
    m_running = running;
    emit runningChanged(running);
}

CvOutcome CvJobRunner::attempt(const CvJob &job)
{
    emit attemptStarting(job);
    const CvOutcome outcome = m_operations.run(job);
    emit attemptEnded(job, outcome);
    return outcome;
}

CvOutcome CvJobRunner::runOne(const CvJob &job)
{
    const LinkHold hold(m_link);
    return attempt(job);
}

std::optional<CvBatchEnd> CvJobRunner::batchEnd(int silentCvs) const
{
    if (m_link.isCancelRequested())
        return CvBatchEnd::Cancelled;
    if (m_link.isPortFailed())
        return CvBatchEnd::PortLost;
    if (silentCvs >= kSilentCvsToGiveUp)
        return CvBatchEnd::ProgrammerSilent;
    return std::nullopt;
}

CvBatchOutcome CvJobRunner::runBatch(const QList<CvJob> &jobs)
{
    const LinkHold hold(m_link);
    setRunning(true);
    CvBatchOutcome batch;
    int silentCvs = 0;
    for (const CvJob &job : jobs) {
        // Once the batch has ended, each later job is recorded as NotSent without an attempt, so
        // there is still one outcome per job.
        if (batch.end != CvBatchEnd::Completed) {
            batch.outcomes.append({job.cv, CvStatus::NotSent, 0});
            continue;
        }
        emit progress(int(batch.outcomes.size()) + 1, int(jobs.size()), job);
        m_link.clock().pump();
        const int attempts = job.isRead() ? kReadAttempts : kWriteAttempts;
        CvOutcome outcome;
        bool answeredOnce = false;
        for (int tries = 0; tries < attempts; ++tries) {
            outcome = attempt(job);
            answeredOnce = answeredOnce || !outcome.isUnanswered();
            m_link.clock().pump();
            // A Cancel or a failed port ends the retries at once instead of spending the remaining
            // attempts.
            if (outcome.isOk() || m_link.isCancelRequested() || m_link.isPortFailed())
                break;
        }
        // Any acknowledgement or reply resets the count, and so does a refusal. For example, three
        // CVs in a row whose every attempt went unanswered bring the count to 3 and end the batch
        // as ProgrammerSilent.
        silentCvs = answeredOnce ? 0 : silentCvs + 1;
        batch.outcomes.append(outcome);
        batch.end = batchEnd(silentCvs).value_or(CvBatchEnd::Completed);
    }
    setRunning(false);
    return batch;
}
