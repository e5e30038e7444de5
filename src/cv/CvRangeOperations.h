#pragma once

#include <QObject>

class BatchControl;
class CvFields;
class CvSingleOperations;
class CvTable;
class DeviceStatus;
class LineLog;
class ProgrammerLink;
class UserPrompts;

// Reads or writes every checked CV from "StartCV" to "StopCV" through the single operations,
// retrying each failing CV a few times before passing over it.
class CvRangeOperations : public QObject
{
    Q_OBJECT

public:
    static constexpr int kReadAttempts = 4;
    static constexpr int kWriteAttempts = 3;

    CvRangeOperations(ProgrammerLink &link, DeviceStatus &status, UserPrompts &prompts,
                      LineLog &cvLog, CvTable &table, CvFields &fields, CvSingleOperations &single,
                      BatchControl &batch, QObject *parent = nullptr);

    void readCvRange();
    void writeCvRange();

private:
    enum class Direction { Read, Write };
    void run(Direction direction);
    // Loads the fields for one attempt and runs it; false when the CV was not attempted.
    bool attempt(Direction direction, int cv);

    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    UserPrompts &m_prompts;
    LineLog &m_cvLog;
    CvTable &m_table;
    CvFields &m_fields;
    CvSingleOperations &m_single;
    BatchControl &m_batch;
};
