#pragma once

class CvFields;

// Keeps "StartCV" and "StopCV" in step with the block of rows the user selects: the first row
// selected becomes the start (RangeAnchorCV), extending the block moves the stop.
class RangeSelection
{
public:
    explicit RangeSelection(CvFields &fields) : m_fields(fields) {}

    int RangeAnchorCV() const { return m_rangeAnchorCv; }

    // One row became selected; firstSelectedRow counts from 0.
    void rowSelected(int selectedCount, int firstSelectedRow);
    void rowDeselected() { m_rangeAnchorCv = 0; }

private:
    CvFields &m_fields;
    int m_rangeAnchorCv = 0;
};
