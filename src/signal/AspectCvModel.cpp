/*
 * Holds the two grid models of the signal configurator. Controller rows are set once at
 * construction, and aspect rows are replaced by rebuild or cleared. The light engine and "Write to
 * CV" read values from them by row or by CV number.
 */
#include "AspectCvModel.h"

#include "SignalLayout.h"

AspectCvModel::AspectCvModel()
{
    m_controller.setRows(AspectCvs::controllerRows());
}

void AspectCvModel::rebuild(const SignalLayout &layout, int startCv)
{
    m_aspect.setRows(AspectCvs::aspectRows(layout, startCv));
}

void AspectCvModel::clearAspectRows()
{
    m_aspect.setRows({});
}

std::optional<AspectCvBytes> AspectCvModel::aspectBytesFrom(int firstRow) const
{
    // The Flash row firstRow + 2 must exist: with 4 rows, firstRow 1 reads rows 1 to 3, while
    // firstRow 2 gives nothing. Values above 255 wrap in the quint8 cast.
    if (firstRow < 0 || firstRow + 2 >= aspectRowCount())
        return std::nullopt;
    return AspectCvBytes{quint8(m_aspect.row(firstRow).value),
                         quint8(m_aspect.row(firstRow + 1).value),
                         quint8(m_aspect.row(firstRow + 2).value)};
}

std::array<int, 8> AspectCvModel::maxIntensityValues() const
{
    std::array<int, 8> values{};
    for (const CvGridRow &row : m_controller.rows()) {
        for (int output = 1; output <= 8; ++output) {
            // Found by CV number, not by row position; an output whose CV has no row keeps 0.
            if (row.cv == AspectCvs::maxIntensityCv(output))
                values.at(std::size_t(output - 1)) = row.value;
        }
    }
    return values;
}

QList<CvGridRow> AspectCvModel::cvTableEntries(int startCv) const
{
    return AspectCvs::cvTableEntries(m_controller.rows(), m_aspect.rows(), startCv);
}
