#pragma once

#include "CvJob.h"

#include <QObject>

#include <optional>

class BatchControl;
class CvFields;
class CvJobRunner;
class CvSingleOperations;
class CvTable;
class DeviceStatus;
class LineLog;
class UserPrompts;
struct CvRange;

// Reads or writes every checked CV from "StartCV" to "StopCV" as one batch of jobs, retrying
// each failing CV a few times before passing over it.
class CvRangeOperations : public QObject
{
    Q_OBJECT

public:
    CvRangeOperations(DeviceStatus &status, UserPrompts &prompts, LineLog &cvLog, CvTable &table,
                      CvFields &fields, CvSingleOperations &single, CvJobRunner &runner,
                      BatchControl &batch, QObject *parent = nullptr);

    void readCvRange();
    void writeCvRange();

private:
    // The jobs for the checked rows of the range; nullopt after telling the user why none run.
    std::optional<QList<CvJob>> jobs(CvAccess access, const CvRange &range);
    void run(CvAccess access);
    void showAttempt(const CvJob &job);

    DeviceStatus &m_status;
    UserPrompts &m_prompts;
    LineLog &m_cvLog;
    CvTable &m_table;
    CvFields &m_fields;
    CvSingleOperations &m_single;
    CvJobRunner &m_runner;
    BatchControl &m_batch;
};
