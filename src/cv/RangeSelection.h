#pragma once

class CvFields;

// Keeps "StartCV" and "StopCV" in step with the rows the user selects, by the CV numbers they
// show: the first row selected gives the start (rangeAnchorCv()); extending the selection makes the
// range run from its lowest to its highest CV, whichever way the user extends it.
class RangeSelection
{
public:
    explicit RangeSelection(CvFields &fields) : m_fields(fields) {}

    int rangeAnchorCv() const { return m_rangeAnchorCv; }

    // The selection changed; lowestCv and highestCv are the extremes of the CVs its rows show.
    void rowsSelected(int lowestCv, int highestCv);
    void rowDeselected() { m_rangeAnchorCv = 0; }

private:
    CvFields &m_fields;
    int m_rangeAnchorCv = 0;
};
