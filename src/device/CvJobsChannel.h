#pragma once

#include "CvChannel.h"

class CvJobRunner;

// The decoder plans on the CV jobs every page and zub use: one attempt at a time on the
// programming track.
class CvJobsChannel final : public CvChannel
{
public:
    explicit CvJobsChannel(CvJobRunner &jobs) : m_jobs(jobs) {}

    CvAnswer read(int cv) override;
    CvAnswer write(int cv, quint8 value) override;

private:
    CvJobRunner &m_jobs;
};
