#include "RangeSelection.h"

#include "CvFields.h"

#include <QString>

void RangeSelection::rowsSelected(int lowestCv, int highestCv)
{
    if (m_rangeAnchorCv == 0) {
        // A fresh selection only moves the start, so a stop typed by hand survives the click.
        m_rangeAnchorCv = lowestCv;
        m_fields.setStartCvText(QString::number(lowestCv));
        return;
    }
    m_fields.setStartCvText(QString::number(lowestCv));
    m_fields.setStopCvText(QString::number(highestCv));
}
