/*
 * Writes CvTableWriter entries into a CvTable, storing each value as decimal text, only for CVs
 * the table holds.
 */
#include "CvTableSink.h"

#include "CvTable.h"

CvTableSink::CvTableSink(CvTable &table) : QObject(&table), m_table(table) {}

void CvTableSink::setCv(int cv, int value, const QString &description, bool checked)
{
    if (!m_table.hasCv(cv))
        return;
    m_table.setValue(cv, QString::number(value));
    m_table.setDescription(cv, description);
    m_table.setChecked(cv, checked);
}
