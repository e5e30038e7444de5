/*
 * Collects the byte values of the CVs that the rows name, keyed by CV number.
 */
#include "ReferenceCvs.h"

#include "CvTable.h"

#include <QSet>

namespace {
constexpr int kHighestByte = 255;
}

CvValues referenceCvsOfRows(const QList<CvRow> &rows)
{
    CvValues values;
    QSet<int> seen;
    for (const CvRow &row : rows) {
        const std::optional<int> cv = CvTable::cvOfCaption(row.caption);
        // The CV is marked seen before its value is checked, so a first row holding 300 still
        // hides a later valid row for the same CV.
        if (!cv || seen.contains(*cv))
            continue;
        seen.insert(*cv);
        bool ok = false;
        const int value = row.value.trimmed().toInt(&ok);
        if (ok && value >= 0 && value <= kHighestByte)
            values.insert(*cv, quint8(value));
    }
    return values;
}
