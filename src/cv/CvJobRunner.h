#pragma once

#include "CvJob.h"

#include <QObject>

class CvOperations;
class ProgrammerLink;

// Runs CV jobs, one alone or a batch with retries, each batch under one hold of the link so that
// a Cancel anywhere in it is heard. Progress and every attempt's end are signalled; the outcomes
// are returned.
class CvJobRunner : public QObject
{
    Q_OBJECT

public:
    static constexpr int kReadAttempts = 4;
    static constexpr int kWriteAttempts = 3;
    // A Programmer that answered none of this many CVs in a row is taken for gone.
    static constexpr int kSilentCvsToGiveUp = 3;

    CvJobRunner(ProgrammerLink &link, CvOperations &operations, QObject *parent = nullptr);

    bool isRunning() const { return m_running; }

    // One attempt.
    CvOutcome runOne(const CvJob &job);
    // Every job in order, each retried up to its access's attempts until it succeeds. A Cancel,
    // a lost port or a Programmer that stopped answering ends the batch; the jobs it did not
    // reach come back NotSent.
    CvBatchOutcome runBatch(const QList<CvJob> &jobs);

signals:
    void runningChanged(bool running);
    // A batch reached its next job; position counts from 1 up to total.
    void progress(int position, int total, const CvJob &job);
    // An attempt is about to start.
    void attemptStarting(const CvJob &job);
    // The Programmer took an attempt's command.
    void accepted(const CvJob &job);
    // The decoder's reply to an attempt (a write may still cycle the power after this).
    void answered(const CvJob &job, const CvOutcome &outcome);
    // An attempt ended, refused and cancelled ones included.
    void attemptEnded(const CvJob &job, const CvOutcome &outcome);

private:
    CvOutcome attempt(const CvJob &job);
    // How a batch must end after this job's attempts, if it must.
    std::optional<CvBatchEnd> batchEnd(int silentCvs) const;
    void setRunning(bool running);

    ProgrammerLink &m_link;
    CvOperations &m_operations;
    bool m_running = false;
};
