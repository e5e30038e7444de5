/*
 * Supplies a burst write with its rows from the CV table. begin checks the range and the values
 * and starts the batch, takeRows sets the total and the CV cursor, nextRow is called until it
 * returns nothing, and finish ends the batch. m_nextCv and m_lastCv are the cursor that takeRows
 * sets and nextRow advances, so nextRow must follow takeRows.
 */
#include "CvTableBurstRows.h"

#include "BatchControl.h"
#include "CvBatchReport.h"
#include "CvFields.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "LineLog.h"
#include "RangeBounds.h"
#include "UserPrompts.h"

CvTableBurstRows::CvTableBurstRows(CvTable &table, CvFields &fields, CvSingleOperations &single,
                                   BatchControl &batch, UserPrompts &prompts, LineLog &cvLog,
                                   QObject *parent)
    : QObject(parent), m_table(table), m_fields(fields), m_single(single), m_batch(batch),
      m_prompts(prompts), m_cvLog(cvLog)
{}

bool CvTableBurstRows::begin()
{
    // A batch already running refuses a new one before any field is read or any message shown.
    if (m_batch.isRunning())
        return false;
    const std::optional<CvRange> range = readRangeBounds(m_fields, m_prompts);
    if (!range || !valuesFit(*range))
        return false;
    // The total is not known yet; takeRows sets it.
    m_batch.begin(0);
    return true;
}

// A number no CV can hold must not reach the decoder as some other value.
bool CvTableBurstRows::valuesFit(const CvRange &range)
{
    for (int cv = range.firstTableCv(); cv <= range.lastTableCv(); ++cv) {
        if (!m_table.hasCv(cv) || !m_table.isChecked(cv))
            continue;
        const QString text = m_table.value(cv);
        // Only text that reads as a number but yields no byte stops the burst here; text that is
        // not a number passes, and nextRow later skips it with a log line.
        if (CvFields::number(text) && !byteValueOf(text)) {
            m_prompts.message(valueRefusal(cv, text));
            return false;
        }
    }
    return true;
}

void CvTableBurstRows::showRow(int cv)
{
    m_fields.setCvNumberText(m_table.caption(cv));
    m_fields.setDescriptionText(m_table.description(cv));
    m_fields.setValueText(m_table.value(cv));
}

// Without an answer the field keeps the value the table held, and that value is what counts.
QString CvTableBurstRows::readIdentity(int cv)
{
    // A CV without a row still gets its number written into the field, so the read that follows
    // has the field show it.
    if (m_table.hasCv(cv))
        showRow(cv);
    else
        m_fields.setCvNumberText(QString::number(cv));
    m_single.read(cv);
    return m_fields.valueText();
}

bool CvTableBurstRows::takeRows()
{
    const std::optional<CvRange> range = readRangeBounds(m_fields, m_prompts);
    if (!range)
        return false;
    BatchControl::logCheckedRowsWithoutCv(m_table, m_cvLog);
    m_batch.setTotal(BatchControl::checkedCount(m_table, range->startCv, range->stopCv));
    m_nextCv = range->firstTableCv();
    m_lastCv = range->lastTableCv();
    return true;
}

std::optional<BurstRow> CvTableBurstRows::nextRow()
{
    while (m_nextCv <= m_lastCv) {
        // The cursor moves before any check, so a skipped CV is not visited again on the next
        // call.
        const int cv = m_nextCv++;
        if (!m_table.hasCv(cv) || !m_table.isChecked(cv))
            continue;
        // Progress advances for every checked row, including a row skipped just below for its
        // value.
        m_batch.advance(cv);
        const std::optional<quint8> value = byteValueOf(m_table.value(cv));
        if (!value) {
            m_cvLog.addLine(QStringLiteral("CV %1 skipped: value is not a number").arg(cv));
            continue;
        }
        emit rowInProgress(cv);
        showRow(cv);
        // The value text is rebuilt from the byte, so the record carries the number as it will be
        // sent rather than as it was typed.
        return BurstRow{cv, *value, m_table.caption(cv), QString::number(*value)};
    }
    return std::nullopt;
}

void CvTableBurstRows::finish()
{
    m_batch.finish();
}
