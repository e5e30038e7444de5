#include "RangeSelection.h"

#include "CvFields.h"

#include <QString>

void RangeSelection::rowSelected(int selectedCount, int firstSelectedRow)
{
    if (m_rangeAnchorCv > 0)
        m_fields.setStopCvText(QString::number(selectedCount + m_rangeAnchorCv - 1));
    if (m_rangeAnchorCv == 0) {
        m_rangeAnchorCv = firstSelectedRow + 1;
        m_fields.setStartCvText(QString::number(m_rangeAnchorCv));
    }
}
