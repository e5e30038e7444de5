#pragma once

#include "CvGridModel.h"

#include <QtGlobal>

#include <array>
#include <optional>

class SignalLayout;

// The bytes of one decoder aspect the light engine takes: its Enable, Aspect and Flash CVs.
struct AspectCvBytes
{
    quint8 enable = 0;
    quint8 aspect = 0;
    quint8 flash = 0;

    bool operator==(const AspectCvBytes &) const = default;
};

// The aspect and controller CV rows of the signal configurator: "Rebuild CV" fills the aspect
// rows, the grids show and edit both, the light engine reads them and "Write to CV" sends them.
class AspectCvModel
{
public:
    AspectCvModel();

    CvGridModel &aspectGrid() { return m_aspect; }
    const CvGridModel &aspectGrid() const { return m_aspect; }
    CvGridModel &controllerGrid() { return m_controller; }
    const CvGridModel &controllerGrid() const { return m_controller; }

    // The layout's aspect table (already built) as four rows per decoder aspect from startCv on.
    void rebuild(const SignalLayout &layout, int startCv);
    void clearAspectRows();
    int aspectRowCount() const { return m_aspect.rowCount(); }

    // The aspect whose Enable row is firstRow (0-based), when the rows hold its Flash row too.
    std::optional<AspectCvBytes> aspectBytesFrom(int firstRow) const;
    // The "Max Intensity" values of outputs 1..8, from the controller rows of their CVs.
    std::array<int, 8> maxIntensityValues() const;
    // What "Write to CV" hands to the CV table, in the order it does so.
    QList<CvGridRow> cvTableEntries(int startCv) const;

private:
    CvGridModel m_aspect{CvGridModel::Kind::Aspect};
    CvGridModel m_controller{CvGridModel::Kind::Controller};
};
