#pragma once

#include "BurstRows.h"

#include <QObject>

class BatchControl;
class CvFields;
class CvSingleOperations;
class CvTable;
class LineLog;
class UserPrompts;
struct CvRange;

// The burst write's rows on the CV page (and in zub, which fills the same table): the checked
// rows from "StartCV" to "StopCV", each shown in the fields as it goes, with the batch's
// progress.
class CvTableBurstRows : public QObject, public BurstRows
{
    Q_OBJECT

public:
    CvTableBurstRows(CvTable &table, CvFields &fields, CvSingleOperations &single,
                     BatchControl &batch, UserPrompts &prompts, LineLog &cvLog,
                     QObject *parent = nullptr);

    bool begin() override;
    QString readIdentity(int cv) override;
    bool takeRows() override;
    std::optional<BurstRow> nextRow() override;
    void finish() override;

signals:
    // The record of this CV is about to be sent: show its row.
    void rowInProgress(int cv);

private:
    void showRow(int cv);
    bool valuesFit(const CvRange &range);

    CvTable &m_table;
    CvFields &m_fields;
    CvSingleOperations &m_single;
    BatchControl &m_batch;
    UserPrompts &m_prompts;
    LineLog &m_cvLog;
    int m_nextCv = 0;
    int m_lastCv = 0;
};
