/*
 * Builds a lookup from CV number to row position in one pass over the rows, and parses captions
 * for it. The index is a snapshot: it is built by of() from a given row list, and rowOfCv,
 * duplicateCvs and unnumberedRows then answer from that snapshot.
 */
#include "CvRowIndex.h"

#include "CvRow.h"

#include <algorithm>

CvRowIndex CvRowIndex::of(const QList<CvRow> &rows)
{
    CvRowIndex index;
    index.m_rowOfCv.reserve(rows.size());
    for (int row = 0; row < int(rows.size()); ++row) {
        const std::optional<int> cv = cvOfCaption(rows.at(row).caption);
        // When the hash already holds this CV, an earlier row owns it, so this row only records
        // the duplicate and the first row keeps the CV.
        if (!cv)
            index.m_unnumberedRows.append(row);
        else if (index.m_rowOfCv.contains(*cv))
            index.m_duplicateCvs.append(*cv);
        else
            index.m_rowOfCv.insert(*cv, row);
    }
    // A CV shown by three rows is appended twice, so [3, 3] is sorted and collapsed to [3].
    QList<int> &duplicates = index.m_duplicateCvs;
    std::sort(duplicates.begin(), duplicates.end());
    duplicates.erase(std::unique(duplicates.begin(), duplicates.end()), duplicates.end());
    return index;
}

std::optional<int> CvRowIndex::cvOfCaption(const QString &caption)
{
    // Signs, blanks and leading zeros are refused: such a row would be sent to a CV the user
    // does not see written in it.
    if (caption.isEmpty() || caption.size() > 5 || caption.front() == QLatin1Char('0'))
        return std::nullopt;
    int cv = 0;
    for (const QChar c : caption) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        cv = cv * 10 + (c.unicode() - '0');
    }
    // At most five digits make at most 99999, so cv cannot overflow an int before this check;
    // "70000" is refused here.
    if (cv > kLastCv)
        return std::nullopt;
    return cv;
}

std::optional<int> CvRowIndex::rowOfCv(int cv) const
{
    const auto found = m_rowOfCv.constFind(cv);
    if (found == m_rowOfCv.cend())
        return std::nullopt;
    return found.value();
}
