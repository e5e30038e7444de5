#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct CvRow;

// Which row stands for which CV: the first row whose caption shows the number. Later rows
// showing the same number are duplicates and stand for nothing; a caption that is not a CV
// number (signs, blanks, leading zeros, other digits) stands for no CV. The CV table, its CV
// files and `zub` all find rows this way.
class CvRowIndex
{
public:
    static constexpr int kFirstCv = 1;
    static constexpr int kLastCv = 65535;

    static CvRowIndex of(const QList<CvRow> &rows);

    // The CV a caption names: plain decimal from kFirstCv to kLastCv, nothing else.
    static std::optional<int> cvOfCaption(const QString &caption);

    // The position of the row standing for this CV.
    std::optional<int> rowOfCv(int cv) const;
    // CVs shown by more than one row, ascending.
    const QList<int> &duplicateCvs() const { return m_duplicateCvs; }
    // Positions of the rows whose caption names no CV, ascending.
    const QList<int> &unnumberedRows() const { return m_unnumberedRows; }

private:
    QHash<int, int> m_rowOfCv;
    QList<int> m_duplicateCvs;
    QList<int> m_unnumberedRows;
};
