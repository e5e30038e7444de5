#pragma once

#include "CvChannel.h"

class CvOperations;

// The decoder plans on the CV operations the CV page uses: one read or write at a time on the
// programming track.
class CvOperationsChannel final : public CvChannel
{
public:
    explicit CvOperationsChannel(CvOperations &operations) : m_operations(operations) {}

    CvAnswer read(int cv) override;
    CvAnswer write(int cv, quint8 value) override;

private:
    CvOperations &m_operations;
};
