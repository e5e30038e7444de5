#pragma once

#include "CvAccess.h"

class CvOperations;

// The decoder plans on the CV operations the CV page uses: one read or write at a time on the
// programming track.
class CvOperationsAccess final : public CvAccess
{
public:
    explicit CvOperationsAccess(CvOperations &operations) : m_operations(operations) {}

    CvAnswer read(int cv) override;
    CvAnswer write(int cv, quint8 value) override;

private:
    CvOperations &m_operations;
};
