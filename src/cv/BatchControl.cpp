/*
 * Tracks one batch run for whoever drives it. begin resets the count and raises running. advance
 * counts each CV reached and reports it, and finish lowers running. The two static helpers only
 * read the table and write the log; they leave the run state alone.
 */
#include "BatchControl.h"

#include "CvTable.h"
#include "LineLog.h"

#include <algorithm>

int BatchControl::checkedCount(const CvTable &table, int firstCv, int lastCv)
{
    int count = 0;
    // The range is cut to the table's CV bounds, so a firstCv below kFirstCv starts at kFirstCv
    // and a reversed range counts 0.
    for (int cv = std::max(firstCv, CvTable::kFirstCv); cv <= std::min(lastCv, CvTable::kLastCv);
         ++cv) {
        if (table.isChecked(cv))
            ++count;
    }
    return count;
}

void BatchControl::logCheckedRowsWithoutCv(const CvTable &table, LineLog &log)
{
    for (const CvRow &row : table.rows()) {
        if (row.checked && !CvTable::cvOfCaption(row.caption))
            log.addLine(QStringLiteral("CV Number \"%1\" skipped: not a number from 1 to 65535")
                            .arg(row.caption));
    }
}

void BatchControl::begin(int total)
{
    m_total = total;
    m_position = 0;
    m_running = true;
    emit runningChanged(true);
}

void BatchControl::advance(int cv)
{
    // Capped at m_total, so with a total of 3, a fourth advance still reports 3 of 3, and a later
    // setTotal lower than the count reports that lower total.
    m_position = std::min(m_position + 1, m_total);
    emit progress(m_position, m_total, cv);
}

void BatchControl::finish()
{
    m_running = false;
    emit runningChanged(false);
}
