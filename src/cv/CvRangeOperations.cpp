#include "CvRangeOperations.h"

#include "BatchControl.h"
#include "CvFields.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "DeviceStatus.h"
#include "LineLog.h"
#include "ProgrammerLink.h"
#include "RangeBounds.h"
#include "UserPrompts.h"

CvRangeOperations::CvRangeOperations(ProgrammerLink &link, DeviceStatus &status,
                                     UserPrompts &prompts, LineLog &cvLog, CvTable &table,
                                     CvFields &fields, CvSingleOperations &single,
                                     BatchControl &batch, QObject *parent)
    : QObject(parent), m_link(link), m_status(status), m_prompts(prompts), m_cvLog(cvLog),
      m_table(table), m_fields(fields), m_single(single), m_batch(batch)
{}

void CvRangeOperations::readCvRange()
{
    run(Direction::Read);
}

void CvRangeOperations::writeCvRange()
{
    run(Direction::Write);
}

bool CvRangeOperations::attempt(Direction direction, int cv)
{
    m_fields.setCvNumberText(QString::number(cv));
    if (direction == Direction::Read) {
        m_link.clock().pump();
        if (m_batch.stopRequested())
            return false;
        m_single.read(cv);
        return true;
    }
    const QString value = m_table.value(cv);
    // Writing "0" for a row without a number would change the decoder behind the user's back.
    if (!CvFields::number(value)) {
        m_cvLog.addLine(QStringLiteral("CV %1 skipped: value is not a number").arg(cv));
        return false;
    }
    m_fields.setValueText(value);
    m_link.clock().pump();
    if (m_batch.stopRequested())
        return false;
    m_single.write(cv, m_fields.value().value_or(0));
    m_link.clock().pump();
    return true;
}

void CvRangeOperations::run(Direction direction)
{
    if (m_batch.isRunning())
        return;
    const std::optional<CvRange> range = readRangeBounds(m_fields, m_prompts);
    if (!range)
        return;
    if (!m_status.trackPowerOn) {
        m_prompts.message(QStringLiteral("First Enable DCC"));
        return;
    }
    if (m_status.engineRunning) {
        m_prompts.message(QStringLiteral("Press STOP before"));
        return;
    }

    const int attemptLimit = direction == Direction::Read ? kReadAttempts : kWriteAttempts;
    BatchControl::logCheckedRowsWithoutCv(m_table, m_cvLog);
    m_batch.begin(BatchControl::checkedCount(m_table, range->startCv, range->stopCv));
    int retryCount = 0;
    int cv = range->firstTableCv();
    while (cv <= range->lastTableCv() && !m_batch.stopRequested()) {
        if (!m_table.hasCv(cv) || !m_table.isChecked(cv)) {
            ++cv;
            continue;
        }
        if (retryCount == 0)
            m_batch.advance(cv);
        if (!attempt(direction, cv)) {
            ++cv;
            continue;
        }
        // A cancel that arrived during the single operation ends the whole range.
        if (m_link.isCancelRequested())
            break;
        if (m_single.isLastCvOpOk()) {
            ++cv;
            retryCount = 0;
        } else {
            ++retryCount;
        }
        if (retryCount >= attemptLimit) {
            ++cv;
            retryCount = 0;
        }
    }
    m_batch.finish();
}
