#pragma once

#include "AspectCvs.h"

#include <QObject>

class CvTable;

// Lets the signal configurator fill the CV table: each CV goes to the row showing its number;
// CVs no row shows are skipped, so nothing lands in a row that names another CV.
class CvTableSink : public QObject, public CvTableWriter
{
    Q_OBJECT

public:
    // The sink lives as long as the table it writes to.
    explicit CvTableSink(CvTable &table);

    void setCv(int cv, int value, const QString &description, bool checked) override;

private:
    CvTable &m_table;
};
