/*
 * Builds the rows of the "Aspect CV's" and "Controller CV's" grids and turns them into CV table
 * entries. aspectRows derives four rows per aspect row of a SignalLayout, with CV numbers counted
 * from StartCV. controllerRows gives the fixed controller CVs. cvTableEntries merges the checked
 * rows of both lists and pads the aspect span with cleared entries. writeToCvTable hands that list
 * to a CvTableWriter in the order it was built.
 */
#include "AspectCvs.h"

#include "SignalLayout.h"

namespace AspectCvs {

QList<CvGridRow> aspectRows(const SignalLayout &layout, int startCv)
{
    static const char *const kDescriptions[4] = {" Enable Light", " Aspect Light", " Flash Light",
                                                 " Flash Phase B Light"};
    QList<CvGridRow> rows;
    // A layout with one aspect row or none yields no rows at all.
    if (layout.aspectRowCount() <= 1)
        return rows;
    // Layout aspect rows are numbered from 1.
    for (int r = 1; r <= layout.aspectRowCount(); ++r) {
        const SignalAspect &aspect = layout.aspectRow(r);
        QString owners;
        // Owner numbers are joined digit by digit, so owners {1, 1, 2} give "112".
        for (int owner : aspect.owners)
            owners += QString::number(owner);
        for (int j = 0; j < 4; ++j) {
            CvGridRow row;
            // Each aspect takes four consecutive CVs; for example startCv 129, r = 2, j = 1 gives
            // 129 + 4 + 1 = 134.
            row.cv = startCv + 4 * (r - 1) + j;
            row.value = aspect.masks.at(std::size_t(j));
            row.aspect = r;
            row.outSignal = owners;
            row.description = QString::number(r) + QLatin1String(kDescriptions[j]);
            row.checked = true;
            rows << row;
        }
    }
    return rows;
}

namespace {

CvGridRow fixedRow(int cv, int value, const QString &description, bool checked = false)
{
    CvGridRow row;
    row.cv = cv;
    row.value = value;
    row.description = description;
    row.checked = checked;
    return row;
}

} // namespace

QList<CvGridRow> controllerRows()
{
    QList<CvGridRow> rows = {
        fixedRow(35, 0, QStringLiteral("Light on/off speed")),
        fixedRow(36, 0, QStringLiteral("Flash Perriod mult 65ms")),
        fixedRow(37, 10, QStringLiteral("Fade In")),
        fixedRow(38, 10, QStringLiteral("Fade Out")),
        fixedRow(39, 30, QStringLiteral("Programming timeout")),
        fixedRow(40, 0, QStringLiteral("Exit Programm mode")),
        fixedRow(41, 0, QStringLiteral("Demo Mode")),
        fixedRow(42, 0, QStringLiteral("Default State")),
        fixedRow(43, 0, QStringLiteral("Aspect Reset")),
        fixedRow(51, 127, QStringLiteral("Out 1Max Intensity ")),
    };
    // Outputs 2..8 map to CVs 52..58, which with the row for CV 51 above makes an unbroken run
    // 51..58.
    for (int output = 2; output <= 8; ++output)
        rows.append(fixedRow(maxIntensityCv(output), 127,
                             QStringLiteral("Out %1 Max Intensity").arg(output)));
    rows.append(fixedRow(59, 0, QStringLiteral("Default Aspect Init")));
    rows.append(fixedRow(60, 0, QStringLiteral("Default Aspect Flash")));
    rows.append(fixedRow(61, 0, QStringLiteral("Default Aspect Flash B")));
    return rows;
}

QString notAnIntegerMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QList<CvGridRow> cvTableEntries(const QList<CvGridRow> &controller, const QList<CvGridRow> &aspect,
                                int startCv)
{
    QList<CvGridRow> entries;
    for (const CvGridRow &row : controller) {
        if (row.checked)
            entries << fixedRow(row.cv, row.value, row.description, true);
    }
    // Example: two aspect rows give eight grid rows, so i = 0..7 copies only the checked ones and
    // i = 8..191 each add a cleared entry at startCv + i. Unchecked grid rows add nothing, and
    // grid rows past the span are dropped.
    for (int i = 0; i < kAspectCvSpan; ++i) {
        if (i >= aspect.size())
            entries << fixedRow(startCv + i, 0, QString(), false);
        else if (aspect.at(i).checked)
            entries << fixedRow(aspect.at(i).cv, aspect.at(i).value, aspect.at(i).description,
                                true);
    }
    return entries;
}

void writeToCvTable(const QList<CvGridRow> &entries, CvTableWriter &table)
{
    // Entries go out in list order, so a later entry for the same CV overwrites an earlier one.
    for (const CvGridRow &entry : entries)
        table.setCv(entry.cv, entry.value, entry.description, entry.checked);
}

} // namespace AspectCvs
